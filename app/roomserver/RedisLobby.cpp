// The lobby shared by several room services in Redis. Each room is a hash
// "offroad:room:<name>" {server, players, max} with a time-to-live its service renews; the set
// "offroad:rooms" lists the names. Seats are taken by Lua scripts, which Redis runs one at a
// time, so two services never both create a room or both take its last seat.

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <algorithm>

#include "app/roomserver/Lobby.h"

namespace roomserver {
namespace {

// Scripts receive this as their first argument and append the room's name to form the key, so
// "Room 2" lives at "offroad:room:Room 2".
constexpr const char* kPrefix = "offroad:room:";
// Eval passes this to each script as KEYS[1].
constexpr const char* kRoomSet = "offroad:rooms";

// ARGV: prefix, name, max, me, ttl, mode ("create", "overflow" or "join").
constexpr const char* kTakeSeat = R"lua(
local prefix, base, max, me, ttl, mode =
    ARGV[1], ARGV[2], tonumber(ARGV[3]), ARGV[4], tonumber(ARGV[5]), ARGV[6]
for i = 1, 100000 do
    local name = base
    if i > 1 then name = base .. ' ' .. i end
    local key = prefix .. name
    local server = redis.call('HGET', key, 'server')
    if not server then
        if mode == 'join' then return {'notfound', name, ''} end
        if ARGV[7] ~= '1' then return {'nofree', name, ''} end
        redis.call('HSET', key, 'server', me, 'players', 1, 'max', max)
        redis.call('PEXPIRE', key, ttl)
        redis.call('SADD', KEYS[1], name)
        return {'here', name, me}
    end
    local players = tonumber(redis.call('HGET', key, 'players')) or 0
    local size = tonumber(redis.call('HGET', key, 'max')) or 0
    if players < size then
        if server ~= me then return {'elsewhere', name, server} end
        redis.call('HINCRBY', key, 'players', 1)
        return {'here', name, me}
    end
    if mode ~= 'overflow' then return {'full', name, server} end
end
return {'nofree', base, ''}
)lua";

// ARGV: prefix, name, me.
constexpr const char* kGiveSeat = R"lua(
local key = ARGV[1] .. ARGV[2]
if redis.call('HGET', key, 'server') ~= ARGV[3] then return 0 end
local n = redis.call('HINCRBY', key, 'players', -1)
if n <= 0 then
    redis.call('DEL', key)
    redis.call('SREM', KEYS[1], ARGV[2])
end
return n
)lua";

// ARGV: prefix, me, ttl, then name, players, max for each room held. Returns the names another
// service holds now.
constexpr const char* kRenew = R"lua(
local prefix, me, ttl = ARGV[1], ARGV[2], tonumber(ARGV[3])
local lost = {}
for i = 4, #ARGV, 3 do
    local name = ARGV[i]
    local key = prefix .. name
    local server = redis.call('HGET', key, 'server')
    if server and server ~= me then
        table.insert(lost, name)
    else
        redis.call('HSET', key, 'server', me, 'players', ARGV[i + 1], 'max', ARGV[i + 2])
        redis.call('PEXPIRE', key, ttl)
        redis.call('SADD', KEYS[1], name)
    end
end
return lost
)lua";

// ARGV: prefix. Returns name, players, max for each room; drops the names whose room expired.
constexpr const char* kList = R"lua(
local out = {}
for _, name in ipairs(redis.call('SMEMBERS', KEYS[1])) do
    local v = redis.call('HMGET', ARGV[1] .. name, 'players', 'max')
    if v[1] then
        table.insert(out, name)
        table.insert(out, v[1])
        table.insert(out, v[2])
    else
        redis.call('SREM', KEYS[1], name)
    end
end
return out
)lua";

// Each operation is one script call over a single blocking connection, and no room is cached here.
// A hiredis context must not be used by two threads at once, so calls have to come from one
// thread.
class RedisLobby : public Lobby {
public:
    // Takes over the connection and frees it in the destructor. The time-to-live is kept as text
    // because its only use is as a script argument.
    RedisLobby(redisContext* context, std::string host, int port, std::string self, int ttlMs)
        : context_(context),
          host_(std::move(host)),
          port_(port),
          self_(std::move(self)),
          ttl_(std::to_string(ttlMs)) {}
    ~RedisLobby() override { redisFree(context_); }

    Placement JoinOrCreate(const std::string& name, int maxPlayers, bool mayCreate,
                           bool overflow) override {
        // Two separate answers go to the script: the mode says what to do when a room is full,
        // mayCreate what to do when there is none. A service at its room limit can thus still fill
        // the seats of rooms it already holds.
        return Take(name, maxPlayers, overflow ? "overflow" : "create", mayCreate);
    }
    // The size 0 is never stored: in "join" mode the script returns "notfound" before it reaches
    // the line that creates a room.
    Placement Join(const std::string& name) override { return Take(name, 0, "join", false); }

    void Leave(const std::string& room) override {
        // The script changes nothing unless the room is still registered to this service, so a
        // late call cannot take a seat from a room that has expired or moved. If Redis does not
        // answer, the seat stays counted until the next Renew writes the real number, or until the
        // room expires because it is no longer renewed.
        redisReply* reply = Eval(kGiveSeat, {kPrefix, room, self_});
        if (reply) freeReplyObject(reply);
    }

    std::vector<engine::RoomInfo> Rooms() override {
        std::vector<engine::RoomInfo> rooms;
        redisReply* reply = Eval(kList, {kPrefix});
        if (!reply) return rooms;
        if (reply->type == REDIS_REPLY_ARRAY) {
            // The reply is flat, three entries to a room: "Room", "3", "4" is one room with 3 of 4
            // seats taken. The bound i + 2 keeps an incomplete group at the end from being read.
            for (size_t i = 0; i + 2 < reply->elements; i += 3) {
                engine::RoomInfo room;
                room.name = Text(reply->element[i]);
                room.playerCount = std::atoi(Text(reply->element[i + 1]).c_str());
                room.maxPlayers = std::atoi(Text(reply->element[i + 2]).c_str());
                rooms.push_back(std::move(room));
            }
        }
        freeReplyObject(reply);
        // A Redis set has no fixed order. The room server compares successive lists entry by
        // entry, so without sorting an unchanged list could look like a new one.
        std::sort(rooms.begin(), rooms.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        return rooms;
    }

    std::vector<std::string> Renew(const std::vector<engine::RoomInfo>& held) override {
        // Three fixed arguments, then three for each room, which is why the script's loop starts
        // at 4 and steps by 3. A room missing from Redis, for example after its time ran out
        // during a broken connection, is registered again with the count given here.
        std::vector<std::string> args = {kPrefix, self_, ttl_};
        for (const engine::RoomInfo& room : held) {
            args.push_back(room.name);
            args.push_back(std::to_string(room.playerCount));
            args.push_back(std::to_string(room.maxPlayers));
        }
        std::vector<std::string> lost;
        redisReply* reply = Eval(kRenew, args);
        // No answer gives an empty result, the same as when no room was lost.
        if (!reply) return lost;
        if (reply->type == REDIS_REPLY_ARRAY)
            for (size_t i = 0; i < reply->elements; ++i) lost.push_back(Text(reply->element[i]));
        freeReplyObject(reply);
        return lost;
    }

    bool shared() const override { return true; }

private:
    // Copies by length, so a zero byte inside a name does not cut it short. A null or nil entry
    // becomes an empty string, which Rooms() then reads as the number 0.
    static std::string Text(const redisReply* r) {
        if (r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS))
            return std::string(r->str, r->len);
        if (r && r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
        return {};
    }

    // Asks for a seat in one atomic step. "elsewhere" comes back only for a room with space, and
    // no seat is counted for it: the client has to ask the service that holds the room.
    Placement Take(const std::string& name, int maxPlayers, const char* mode, bool mayCreate) {
        redisReply* reply = Eval(kTakeSeat, {kPrefix, name, std::to_string(maxPlayers), self_, ttl_,
                                             mode, mayCreate ? "1" : "0"});
        Placement placement;
        // A fresh Placement says Unavailable, so a missing reply, or one of another shape, reaches
        // the caller as a lobby that cannot be reached.
        if (!reply) return placement;
        if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 3) {
            const std::string result = Text(reply->element[0]);
            placement.room = Text(reply->element[1]);
            placement.address = Text(reply->element[2]);
            using R = Placement::Result;
            placement.result = result == "here"        ? R::Here
                               : result == "elsewhere" ? R::Elsewhere
                               : result == "full"      ? R::Full
                               : result == "notfound"  ? R::NotFound
                               : result == "nofree"    ? R::NoRoomFree
                                                       : R::Unavailable;
        }
        freeReplyObject(reply);
        return placement;
    }

    // EVAL script 1 offroad:rooms args...; null when Redis does not answer (the context is
    // then made again on the next call).
    redisReply* Eval(const char* script, const std::vector<std::string>& args) {
        // After an input or output error hiredis refuses further use of a context, so it has to be
        // replaced before the next command.
        if (!context_ || context_->err) {
            if (!Reconnect()) return nullptr;
        }
        std::vector<const char*> argv = {"EVAL", script, "1", kRoomSet};
        // Lengths travel beside the pointers, in the same order, so names with spaces or zero
        // bytes arrive as one argument. The 4 and the 1 are the lengths of "EVAL" and "1". Leave,
        // for instance, sends these four entries and three of its own.
        std::vector<size_t> lengths = {4, std::char_traits<char>::length(script), 1,
                                       std::char_traits<char>::length(kRoomSet)};
        for (const std::string& a : args) {
            // The pointers refer into args, which has to stay unchanged until the command has been
            // sent.
            argv.push_back(a.c_str());
            lengths.push_back(a.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        // An error raised by the script gives null like a lost connection, but leaves the context
        // usable, so the next call does not reconnect.
        if (reply && reply->type == REDIS_REPLY_ERROR) {
            freeReplyObject(reply);
            return nullptr;
        }
        return reply;
    }

    bool Reconnect() {
        // One second to connect, and below one second for each command, limits how long an
        // unreachable Redis holds up the caller.
        redisContext* fresh = redisConnectWithTimeout(host_.c_str(), port_, {1, 0});
        if (!fresh || fresh->err) {
            if (fresh) redisFree(fresh);
            return false;
        }
        redisSetTimeout(fresh, {1, 0});
        // The old context is freed only once the new one works. After a failed attempt the old one
        // stays, with its error set, so the next call tries again.
        if (context_) redisFree(context_);
        context_ = fresh;
        return true;
    }

    redisContext* context_;
    std::string host_;
    int port_;
    // Scripts compare this with the room's "server" field to tell own rooms from others, and other
    // services pass it on as the address of a redirect.
    std::string self_;
    std::string ttl_;
};

}  // namespace

std::unique_ptr<Lobby> MakeRedisLobby(const std::string& url, const std::string& selfAddress,
                                      int ttlMs, std::string& error) {
    const std::string scheme = "redis://";
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    if (url.rfind(scheme, 0) != 0) {
        error = "the lobby '" + url + "' is not a redis://HOST:PORT address";
        return nullptr;
    }
    const std::string rest = url.substr(scheme.size());
    const size_t colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    // "cache:7000" gives the host cache and port 7000; "cache" alone gets 6379, the usual Redis
    // port. Text that is no number becomes 0 and is refused below.
    const int port = colon == std::string::npos ? 6379 : std::atoi(rest.c_str() + colon + 1);
    if (host.empty() || port <= 0 || port > 65535) {
        error = "the lobby '" + url + "' is not a redis://HOST:PORT address";
        return nullptr;
    }
    redisContext* context = redisConnectWithTimeout(host.c_str(), port, {2, 0});
    if (!context || context->err) {
        // The message is put together before the context is freed, as errstr is part of it.
        error = "cannot reach Redis at " + host + ":" + std::to_string(port) +
                (context ? std::string(": ") + context->errstr : std::string());
        if (context) redisFree(context);
        return nullptr;
    }
    redisSetTimeout(context, {1, 0});
    return std::make_unique<RedisLobby>(context, host, port, selfAddress, ttlMs);
}

}  // namespace roomserver
