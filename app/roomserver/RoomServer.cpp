/*
 * Runs the online rooms over ENet in one thread: Run waits for network events, passes them to the
 * handlers and does the timed work between them. A packet goes through OnReceive, which checks it,
 * and then to Stream for object states or to Handle for everything else. Each client sits in two
 * maps, found by peer and by id, that must change together, and a room refers to its members by
 * id. The lobby counts seats apart from the rooms kept here, so each seat taken in JoinOrCreate
 * has to be given back once, by LeaveRoom or the destructor. Start must succeed before Run is
 * called.
 */
#include "app/roomserver/RoomServer.h"

#include <algorithm>
#include <ctime>
#include <iostream>

namespace roomserver {

using engine::RoomError;
using engine::wire::Kind;
using engine::wire::Message;

namespace {

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // UTC in a fixed layout of 20 characters, which fits the buffer with its terminating zero.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Properties after a write, and whether they stay within the limits.
bool Merged(const engine::Properties& current, const engine::Properties& changed, size_t maxKeys,
            size_t maxBytes) {
    // The write is tried on a copy, so the client's or room's own properties stay as they are when
    // it is refused. Overwritten keys count once: {a, b} changed by {b, c} makes three keys, not
    // four.
    engine::Properties after = current;
    for (const auto& [key, value] : changed) after[key] = value;
    return after.size() <= maxKeys && engine::wire::PropertiesSize(after) <= maxBytes;
}

}  // namespace

// A token bucket: time fills it at the given rate up to burst, and each permitted action takes n
// out. With a rate of 10 and a burst of 20, an empty bucket holds 5 after half a second, and
// Take(1) leaves 4. A refused call costs nothing, and an n above burst can never pass.
bool RoomServer::Bucket::Take(double n) {
    const Clock::time_point now = Clock::now();
    tokens = std::min(burst, tokens + rate * std::chrono::duration<double>(now - last).count());
    // Moved on even when the call is refused, because the time up to now has already been turned
    // into tokens.
    last = now;
    if (tokens < n) return false;
    tokens -= n;
    return true;
}

RoomServer::RoomServer(Options options) : options_(std::move(options)) {}

RoomServer::~RoomServer() {
    // Null when Start failed before the host was made, or was never called.
    if (host_) {
        for (auto& [id, client] : clients_) enet_peer_disconnect_now(client.peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    // One call for each seat: a room with three members goes from 3 to 0 and is removed from the
    // lobby at once, without waiting for its time-to-live. After a failed Start there are no
    // rooms, so the missing lobby is not touched.
    for (const auto& [name, room] : rooms_)
        for (size_t i = 0; i < room.members.size(); ++i) lobby_->Leave(name);
}

void RoomServer::Log(const std::string& line) {
    // Lines carry texts clients sent (versions, room names): no control character of theirs
    // may start a line of its own.
    std::string stamped = Timestamp() + " " + line;
    for (char& c : stamped)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::cerr << stamped << std::endl;
    if (logFile_.is_open()) logFile_ << stamped << std::endl;
}

// The steps depend on each other: the host has to be bound before the port is known, the port
// completes self_, and the shared lobby registers rooms under self_.
bool RoomServer::Start(std::string& error) {
    if (!options_.log.empty()) {
        logFile_.open(options_.log, std::ios::app);
        if (!logFile_) {
            error = "cannot write the log '" + options_.log + "'";
            return false;
        }
    }
    if (enet_initialize() != 0) {
        error = "ENet cannot start";
        return false;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, options_.bind.c_str()) != 0) {
        error = "unknown bind address '" + options_.bind + "'";
        return false;
    }
    address.port = options_.port;
    // The two zeros set no limit on incoming and outgoing bandwidth.
    host_ = enet_host_create(&address, static_cast<size_t>(options_.maxClients),
                             engine::wire::kChannelCount, 0, 0);
    if (!host_) {
        error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
        return false;
    }
    // Asks the socket for its port, since a configured port of 0 lets the system choose one.
    ENetAddress bound;
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    // Other services send players to this address, so when the service is bound to a wildcard or
    // private address, options_.address has to name one that players can reach.
    self_ =
        (options_.address.empty() ? options_.bind : options_.address) + ":" + std::to_string(port_);
    if (options_.lobby.empty()) {
        lobby_ = MakeMemoryLobby();
    } else {
        // Tick renews the rooms about once a second, so they only stay listed with a time-to-live
        // longer than that.
        lobby_ = MakeRedisLobby(options_.lobby, self_, options_.lobbyTtlMs, error);
        if (!lobby_) return false;
    }
    Log("roomserver listening on " + options_.bind + ":" + std::to_string(port_) +
        " (game version " + options_.gameVersion + ", at most " +
        std::to_string(options_.maxRooms) + " rooms, lobby " +
        (options_.lobby.empty() ? std::string("in memory") : options_.lobby) + " as " + self_ +
        ")");
    return true;
}

void RoomServer::Run() {
    ENetEvent event;
    while (!stop_) {
        // Waits at most 5 ms, so the timed work below also runs when the network is quiet. The
        // inner loop then takes the events already queued before any timer is looked at.
        if (enet_host_service(host_, &event, 5) > 0) {
            do {
                switch (event.type) {
                    case ENET_EVENT_TYPE_CONNECT:
                        OnConnect(event.peer);
                        break;
                    case ENET_EVENT_TYPE_RECEIVE: {
                        // A peer that has been dropped is no longer in the map, and a packet still
                        // queued from it is skipped.
                        auto it = peers_.find(event.peer);
                        if (it != peers_.end())
                            OnReceive(clients_.at(it->second), event.packet->data,
                                      event.packet->dataLength);
                        // A received packet belongs to this loop. It is freed here even when the
                        // peer is unknown, so handlers must copy any bytes they want to keep.
                        enet_packet_destroy(event.packet);
                        break;
                    }
                    case ENET_EVENT_TYPE_DISCONNECT:
                        OnDisconnect(event.peer);
                        break;
                    case ENET_EVENT_TYPE_NONE:
                        break;
                }
            } while (!stop_ && enet_host_check_events(host_, &event) > 0);
        }
        DropSilent();
        if (Clock::now() >= nextTick_) Tick();
        // Changes of the list go out together, at most five times a second: a thousand
        // players arriving would otherwise send it to every one in the lobby each time.
        if (listChanged_ && Clock::now() >= nextListPush_) {
            listChanged_ = false;
            nextListPush_ = Clock::now() + std::chrono::milliseconds(200);
            PushRoomList();
        }
        // Sends what the handlers and timers queued in this round now, not at the next service
        // call.
        enet_host_flush(host_);
    }
    Log("roomserver stopping");
}

void RoomServer::Tick() {
    // Counted from now, so a delayed round is followed by a full second and not by a burst of
    // ticks.
    nextTick_ = Clock::now() + std::chrono::seconds(1);
    // A lobby in this service's own memory needs no renewal, and its list changes only through the
    // handlers, which set listChanged_ themselves.
    if (!lobby_->shared()) return;
    // The counts come from the actual member lists. Renewing therefore also corrects a number in
    // Redis that went wrong when an earlier call got no answer.
    std::vector<engine::RoomInfo> held;
    for (const auto& [name, room] : rooms_)
        held.push_back({name, static_cast<int>(room.members.size()), room.maxPlayers});
    for (const std::string& lost : lobby_->Renew(held))
        Log("room \"" + lost + "\" is held by another service now");
    listChanged_ = true;  // other services' rooms change it too
}

// ENet's own time-out only looks when a resent packet falls due, which doubles each time, so it
// drops a dead peer anywhere up to twice its limit; this looks ten times a second. A live peer
// acknowledges ENet's pings every half second, so it is never silent this long.
void RoomServer::DropSilent() {
    if (Clock::now() < nextSilenceCheck_) return;
    nextSilenceCheck_ = Clock::now() + std::chrono::milliseconds(100);
    const enet_uint32 now = enet_time_get();
    // Peers are collected first because OnDisconnect erases from peers_, which must not happen
    // while the map is being walked.
    std::vector<ENetPeer*> silent;
    for (const auto& [peer, id] : peers_)
        if (peer->state == ENET_PEER_STATE_CONNECTED &&
            engine::wire::MillisecondsSince(now, peer->lastReceiveTime) > options_.timeoutMs)
            silent.push_back(peer);
    for (ENetPeer* peer : silent) {
        // Logged before OnDisconnect, after which the id can no longer be looked up.
        Log("client " + std::to_string(peers_.at(peer)) + ": silent for " +
            std::to_string(options_.timeoutMs) + " ms, dropped");
        OnDisconnect(peer);
        // A reset drops the connection without producing a disconnect event, so the cleanup has to
        // be called by hand, just above.
        enet_peer_reset(peer);
    }
}

void RoomServer::OnConnect(ENetPeer* peer) {
    // ENet's time-out stays as a backstop.
    enet_peer_timeout(peer, 0, 2 * options_.timeoutMs, 2 * options_.timeoutMs);
    // States are small and the newest wins: ENet's throttle would only drop some at random.
    // (The peer takes the same setting for its side.)
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
    Client client;
    // Ids count upwards and are not reused while the service runs, so an id seen in a room or a
    // log line means one connection.
    client.id = ++nextClient_;
    client.peer = peer;
    peers_[peer] = client.id;
    clients_.emplace(client.id, std::move(client));
}

void RoomServer::OnDisconnect(ENetPeer* peer) {
    auto it = peers_.find(peer);
    // Makes a second call for the same peer do nothing, whether the first came from ENet's event
    // or from DropSilent.
    if (it == peers_.end()) return;
    const int id = it->second;
    peers_.erase(it);
    Client& client = clients_.at(id);
    // The peer is gone, so it gets no confirmation. The client has to be still in clients_ here,
    // because LeaveRoom works on it.
    if (!client.room.empty()) LeaveRoom(client, false);
    if (client.welcomed) Log("client " + std::to_string(id) + ": gone");
    // Last, as client is a reference into this map.
    clients_.erase(id);
    listChanged_ = true;
}

void RoomServer::Send(Client& client, const Message& m) {
    const std::vector<uint8_t> bytes = engine::wire::Encode(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // Once queued, the packet belongs to ENet; when queuing fails it is still ours to free.
    if (enet_peer_send(client.peer, engine::wire::kReliableChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// Encodes once and queues one packet for all members, the one who caused the message included.
// ENet counts a reference for each queue, four in a room of four, and frees the packet after the
// last delivery.
void RoomServer::SendToRoom(const Room& room, const Message& m) {
    const std::vector<uint8_t> bytes = engine::wire::Encode(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    for (int id : room.members) enet_peer_send(clients_.at(id).peer, 0, packet);
    // Nobody queued it, for example because the last member has just left, so ENet will not free
    // it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Reports a refused request but keeps the connection. Failed joins and wrong game versions have
// message kinds of their own and do not come through here.
void RoomServer::Refuse(Client& client, RoomError code, const std::string& what) {
    Log("client " + std::to_string(client.id) + ": refused: " + what);
    Message error;
    error.kind = Kind::Error;
    error.a = static_cast<int32_t>(code);
    error.text = what;
    Send(client, error);
}

void RoomServer::OnReceive(Client& client, const uint8_t* data, size_t size) {
    Message m;
    if (!engine::wire::Decode(data, size, m)) {
        // A flood of garbage is logged at a bounded rate; none of it does anything.
        if (client.malformed.Take(1))
            Refuse(client, RoomError::Malformed,
                   "a malformed packet of " + std::to_string(size) + " bytes");
        return;
    }
    // Relies on the order of Kind: what a client may send stands before Welcome, what the service
    // sends from Welcome on. A new request kind added after Welcome would be refused here.
    if (static_cast<uint8_t>(m.kind) >= static_cast<uint8_t>(Kind::Welcome)) {
        if (client.malformed.Take(1))
            Refuse(client, RoomError::Malformed, "a packet only the service sends");
        return;
    }
    if (!client.welcomed && m.kind != Kind::Hello) {
        if (client.malformed.Take(1))
            Refuse(client, RoomError::Malformed, "a request before the version");
        return;
    }
    // States take their own path with the raw bytes, which Stream passes on without encoding them
    // again.
    if (m.kind == Kind::State) {
        Stream(client, m, data, size);
        return;
    }
    Handle(client, m);
}

void RoomServer::Handle(Client& client, const Message& m) {
    switch (m.kind) {
        case Kind::Hello: {
            if (client.welcomed) {
                Refuse(client, RoomError::Malformed, "a second hello");
                return;
            }
            // The versions have to match exactly as text; there is no notion of older or newer.
            if (m.text != options_.gameVersion) {
                Log("client " + std::to_string(client.id) + ": refused game version \"" + m.text +
                    "\"");
                Message refused;
                refused.kind = Kind::Refused;
                refused.text = "this room service plays game version " + options_.gameVersion +
                               ", the game is version " + m.text + ": update the game";
                Send(client, refused);
                // Disconnects only after the queued packets have gone out, so the explanation
                // above still reaches the player. Until then the client stays unwelcomed and can
                // get nothing but another hello handled.
                enet_peer_disconnect_later(client.peer, 0);
                return;
            }
            client.welcomed = true;
            Log("client " + std::to_string(client.id) + ": connected");
            Message welcome;
            welcome.kind = Kind::Welcome;
            welcome.a = client.id;
            Send(client, welcome);
            Message list;
            list.kind = Kind::RoomList;
            // Sent directly, because PushRoomList stays silent while the list is unchanged and a
            // newcomer would otherwise see no rooms.
            list.rooms = lobby_->Rooms();
            Send(client, list);
            return;
        }
        case Kind::JoinOrCreate:
            JoinOrCreate(client, m.text, m.a, true);
            return;
        case Kind::Join:
            // The 0 stands for no size given, as an existing room already has one.
            JoinOrCreate(client, m.text, 0, false);
            return;
        case Kind::Leave:
            if (client.room.empty()) {
                Refuse(client, RoomError::NotInRoom, "leaving while in no room");
                return;
            }
            LeaveRoom(client, true);
            listChanged_ = true;
            return;
        case Kind::SetName: {
            client.name = m.text;
            // In no room, client.room is empty and finds nothing, since rooms without a name are
            // refused. The name is kept all the same and announced by EnterRoom later.
            auto room = rooms_.find(client.room);
            if (room == rooms_.end()) return;
            Message named;
            named.kind = Kind::PlayerNamed;
            named.a = client.id;
            named.text = client.name;
            SendToRoom(room->second, named);
            return;
        }
        case Kind::SetPlayerProps:
            SetPlayerProps(client, m);
            return;
        case Kind::SetRoomProps:
            SetRoomProps(client, m);
            return;
        case Kind::Create:
            Create(client, m);
            return;
        default:
            return;
    }
}

// Serves both kinds of join: create selects whether a missing room may be made and whether full
// ones are passed over for the next number. Each outcome sends the client exactly one kind of
// answer: the room's contents, a redirect or JoinFailed.
void RoomServer::JoinOrCreate(Client& client, const std::string& name, int maxPlayers,
                              bool create) {
    auto fail = [&](RoomError code, const std::string& message) {
        Log("client " + std::to_string(client.id) + ": join \"" + name + "\" failed: " + message);
        Message failed;
        failed.kind = Kind::JoinFailed;
        failed.a = static_cast<int32_t>(code);
        failed.text = message;
        Send(client, failed);
    };
    // Checked before the lobby is asked: a second seat would be counted there while the client can
    // only give back one.
    if (!client.room.empty()) return fail(RoomError::AlreadyInRoom, "already in a room");
    if (name.empty()) return fail(RoomError::RoomNotFound, "a room needs a name");
    if (create && (maxPlayers < 1 || maxPlayers > Limits::kMaxPlayersPerRoom))
        return fail(RoomError::TooLarge,
                    "a room holds 1 to " + std::to_string(Limits::kMaxPlayersPerRoom) + " players");
    // Counts only the rooms open on this service. At the limit, joining rooms that exist still
    // works; just making a new one does not.
    const bool mayCreate = static_cast<int>(rooms_.size()) < options_.maxRooms;
    // On Here the lobby has already counted the seat, so EnterRoom has to follow.
    const Placement placement =
        create ? lobby_->JoinOrCreate(name, maxPlayers, mayCreate, true) : lobby_->Join(name);
    using R = Placement::Result;
    switch (placement.result) {
        case R::Here: {
            // A room the lobby gives this service but that it does not hold (it held it before
            // a restart) opens again, at the full size when joined by name.
            auto held = rooms_.find(placement.room);
            // A room open here keeps its size whatever was asked for. If it is not open, a
            // join-or-create for 6 opens it for 6, and a join by name, which brings 0, gets the
            // maximum.
            const int size = held != rooms_.end() ? held->second.maxPlayers
                             : maxPlayers > 0     ? maxPlayers
                                                  : Limits::kMaxPlayersPerRoom;
            EnterRoom(client, placement.room, size);
            return;
        }
        case R::Elsewhere: {
            // "alpha:5055" becomes the text "alpha" and the number 5055. Without a colon the whole
            // text is the host and the port is 0.
            const size_t colon = placement.address.rfind(':');
            Message redirect;
            redirect.kind = Kind::Redirect;
            redirect.text = placement.address.substr(0, colon);
            redirect.a =
                colon == std::string::npos ? 0 : std::atoi(placement.address.c_str() + colon + 1);
            // A join-or-create asks again from the first name (the room it was sent to may be
            // full by the time it arrives); a join by name asks for that room.
            redirect.text2 = create ? name : placement.room;
            redirect.b = create ? maxPlayers : 0;
            Log("client " + std::to_string(client.id) + ": room \"" + placement.room + "\" is at " +
                placement.address);
            Send(client, redirect);
            return;
        }
        // Only a join by name gets here; a join-or-create always asks with overflow and moves on
        // to the next number.
        case R::Full:
            return fail(RoomError::RoomFull, "the room \"" + name + "\" is full");
        case R::NotFound:
            return fail(RoomError::RoomNotFound, "no room \"" + name + "\"");
        case R::NoRoomFree:
            return fail(RoomError::NoRoomFree, "the room service holds all the rooms it may");
        case R::Unavailable:
            return fail(RoomError::LobbyUnavailable, "the lobby cannot be reached");
    }
}

void RoomServer::EnterRoom(Client& client, const std::string& name, int maxPlayers) {
    // Makes an empty room when there is none. The name is still empty then, which is how the next
    // line tells a new room from one already open.
    Room& room = rooms_[name];
    if (room.name.empty()) {
        room.name = name;
        room.maxPlayers = maxPlayers;
        Log("room \"" + name + "\" opened for " + std::to_string(maxPlayers) + " players");
    }
    // The client joins the list before anything is broadcast, so it receives its own PlayerEntered
    // along with the others.
    room.members.push_back(client.id);
    client.room = name;
    Log("client " + std::to_string(client.id) + ": joined \"" + name + "\" (" +
        std::to_string(room.members.size()) + " of " + std::to_string(room.maxPlayers) + ")");

    // Joined goes first, so the client knows the room and its properties before it hears of
    // players and objects. The channel is reliable and ordered, so it arrives in that order.
    Message joined;
    joined.kind = Kind::Joined;
    joined.text = name;
    joined.a = room.maxPlayers;
    joined.props = room.props;
    Send(client, joined);
    // The others first, then this one, then the objects in the order they were made.
    Message entered;
    // One message is reused for all the players; the id, name and properties are each set again
    // before every send.
    entered.kind = Kind::PlayerEntered;
    for (int id : room.members) {
        if (id == client.id) continue;
        const Client& other = clients_.at(id);
        entered.a = other.id;
        entered.text = other.name;
        entered.props = other.props;
        Send(client, entered);
    }
    entered.a = client.id;
    entered.text = client.name;
    entered.props = client.props;
    SendToRoom(room, entered);
    Message created;
    created.kind = Kind::Created;
    // Positions and rotations are those from the moment of creation, because Stream relays states
    // without storing them. The newcomer sees later movement from the next state on.
    for (const auto& [id, object] : room.objects) {
        created.a = object.info.id;
        created.b = object.info.owner;
        created.text = object.info.name;
        created.position = object.info.position;
        created.rotation = object.info.rotation;
        created.c = object.info.group;
        Send(client, created);
    }
    listChanged_ = true;
}

// Takes a client out of its room, on request or because the connection ended. The callers set
// listChanged_, not this method.
void RoomServer::LeaveRoom(Client& client, bool tellClient) {
    auto it = rooms_.find(client.room);
    // Cleared after the lookup, which needs the name, and before the early return, so the client
    // ends up in no room either way.
    client.room.clear();
    if (it == rooms_.end()) return;
    Room& room = it->second;
    // Removed before the broadcasts below, so the one leaving gets none of them and a closed
    // connection is not written to.
    room.members.erase(std::remove(room.members.begin(), room.members.end(), client.id),
                       room.members.end());
    Message destroyed;
    destroyed.kind = Kind::Destroyed;
    // Objects go with their owner, and the others hear of each one before they hear that the
    // player left. The iterator advances either by hand or through erase, since the erased
    // element's iterator is no longer valid.
    for (auto object = room.objects.begin(); object != room.objects.end();) {
        if (object->second.info.owner != client.id) {
            ++object;
            continue;
        }
        destroyed.a = object->first;
        SendToRoom(room, destroyed);
        object = room.objects.erase(object);
    }
    Message left;
    left.kind = Kind::PlayerLeft;
    left.a = client.id;
    SendToRoom(room, left);
    Log("client " + std::to_string(client.id) + ": left \"" + room.name + "\"");
    // Gives back the one seat the lobby counted for this client. The name is read from the room,
    // so this has to come before the room is erased.
    lobby_->Leave(room.name);
    if (room.members.empty()) {
        Log("room \"" + room.name + "\" closed");
        // From here on room refers to nothing and must not be used.
        rooms_.erase(it);
    }
    if (tellClient) {
        Message back;
        back.kind = Kind::Left;
        Send(client, back);
        // Back in the lobby: the list as it stands, whatever the others were sent last.
        Message list;
        list.kind = Kind::RoomList;
        list.rooms = lobby_->Rooms();
        Send(client, list);
    }
}

void RoomServer::SetPlayerProps(Client& client, const Message& m) {
    if (m.a != client.id)
        return Refuse(client, RoomError::NotOwner,
                      "writing the properties of player " + std::to_string(m.a));
    if (!Merged(client.props, m.props, Limits::kMaxPlayerKeys, Limits::kMaxPlayerBytes))
        return Refuse(client, RoomError::TooLarge, "player properties past the size limit");
    // Taken only after the size check, so a write refused for its size does not use up the
    // client's allowance.
    if (!client.propertyWrites.Take(1))
        return Refuse(client, RoomError::TooFast, "property writes past the rate limit");
    for (const auto& [key, value] : m.props) client.props[key] = value;
    Message changed;
    changed.kind = Kind::PlayerProps;
    changed.a = client.id;
    // Only the keys that were written are sent, not the whole set.
    changed.props = m.props;
    // The sender hears of its own change too: as a member through the room, otherwise directly.
    auto room = rooms_.find(client.room);
    if (room != rooms_.end())
        SendToRoom(room->second, changed);
    else
        Send(client, changed);
}

void RoomServer::SetRoomProps(Client& client, const Message& m) {
    auto room = rooms_.find(client.room);
    if (room == rooms_.end())
        return Refuse(client, RoomError::NotInRoom, "room properties while in no room");
    if (!Merged(room->second.props, m.props, Limits::kMaxRoomKeys, Limits::kMaxRoomBytes))
        return Refuse(client, RoomError::TooLarge, "room properties past the size limit");
    // The same bucket as for player properties, so the two kinds of writes share one allowance.
    if (!client.propertyWrites.Take(1))
        return Refuse(client, RoomError::TooFast, "property writes past the rate limit");
    for (const auto& [key, value] : m.props) room->second.props[key] = value;
    Message changed;
    changed.kind = Kind::RoomProps;
    changed.props = m.props;
    SendToRoom(room->second, changed);
}

void RoomServer::Create(Client& client, const Message& m) {
    auto room = rooms_.find(client.room);
    if (room == rooms_.end())
        return Refuse(client, RoomError::NotInRoom, "creating \"" + m.text + "\" in no room");
    // Only names known from the content are accepted, so the other players are never told to
    // create something they do not have.
    if (!options_.objectNames.count(m.text))
        return Refuse(client, RoomError::UnknownObject,
                      "creating \"" + m.text + "\", which the content does not hold");
    // Counted afresh from the room's objects, so there is no separate counter to keep right when
    // objects are destroyed.
    const auto owned =
        std::count_if(room->second.objects.begin(), room->second.objects.end(),
                      [&](const auto& o) { return o.second.info.owner == client.id; });
    if (owned >= Limits::kMaxObjectsPerPlayer)
        return Refuse(client, RoomError::TooLarge, "more objects than a player may own");
    if (!client.creations.Take(1))
        return Refuse(client, RoomError::TooFast, "creations past the rate limit");
    Object object;
    // One counter serves all rooms, so an object id is unique within this service and not just
    // within its room.
    object.info.id = ++nextObject_;
    object.info.owner = client.id;
    object.info.name = m.text;
    object.info.position = m.position;
    object.info.rotation = m.rotation;
    object.info.group = m.a;
    room->second.objects.emplace(object.info.id, object);
    Message created;
    created.kind = Kind::Created;
    created.a = object.info.id;
    created.b = client.id;
    created.text = m.text;
    created.position = m.position;
    created.rotation = m.rotation;
    created.c = m.a;
    // The creator is a member and learns the new object's id from this same message.
    SendToRoom(room->second, created);
}

void RoomServer::Stream(Client& client, const Message& m, const uint8_t* data, size_t size) {
    auto refuse = [&](RoomError code, const std::string& what) {
        // A stream runs many times a second: past a few, one line a second with the count.
        if (!client.streamRefusals.Take(1)) {
            ++client.streamRefusalsUnlogged;
            return;
        }
        const int more = client.streamRefusalsUnlogged;
        client.streamRefusalsUnlogged = 0;
        Refuse(client, code,
               what + (more ? " (and " + std::to_string(more) + " more refused)" : ""));
    };
    auto room = rooms_.find(client.room);
    if (room == rooms_.end()) return refuse(RoomError::NotInRoom, "a state while in no room");
    auto object = room->second.objects.find(m.a);
    if (object == room->second.objects.end())
        return refuse(RoomError::UnknownObject,
                      "a state of object " + std::to_string(m.a) + ", which is not in the room");
    if (object->second.info.owner != client.id)
        return refuse(RoomError::NotOwner,
                      "a state of object " + std::to_string(m.a) + ", which it does not own");
    // Charged by the packet's size and before the sequence check, so states that turn out to be
    // late count against the rate as well.
    if (!client.streamBytes.Take(static_cast<double>(size)))
        return refuse(RoomError::TooFast, "states past the stream's rate limit");
    // The number is kept to 16 bits and wraps around, so the comparison is left to SequenceNewer
    // and not to a plain greater-than.
    const auto sequence = static_cast<uint16_t>(m.b);
    // The first state of an object has nothing to be compared with and is accepted whatever its
    // number.
    if (object->second.streamed &&
        !engine::wire::SequenceNewer(sequence, object->second.lastSequence))
        return;  // an older state that arrived late
    object->second.streamed = true;
    object->second.lastSequence = sequence;
    // The same bytes, relabelled, to every other member.
    std::vector<uint8_t> relay(data, data + size);
    // The first byte holds the message kind. Changing it in the copy turns the client's state into
    // the service's relay, and the rest stays as sent, sequence number included.
    relay[0] = static_cast<uint8_t>(Kind::StateRelay);
    ENetPacket* packet =
        enet_packet_create(relay.data(), relay.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    for (int id : room->second.members)
        if (id != client.id)
            enet_peer_send(clients_.at(id).peer, engine::wire::kStateChannel, packet);
    // True for a player alone in a room, where the loop queued nothing.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomServer::PushRoomList() {
    std::vector<engine::RoomInfo> list = lobby_->Rooms();
    // Compares entry by entry, which works because both lobbies return their rooms sorted by name.
    // With a shared lobby Tick asks for a push every second, and this check keeps an unchanged
    // list from being sent each time.
    const bool same =
        list.size() == lastList_.size() &&
        std::equal(list.begin(), list.end(), lastList_.begin(), [](const auto& a, const auto& b) {
            return a.name == b.name && a.playerCount == b.playerCount &&
                   a.maxPlayers == b.maxPlayers;
        });
    if (same) return;
    lastList_ = std::move(list);
    Message m;
    m.kind = Kind::RoomList;
    m.rooms = lastList_;
    const std::vector<uint8_t> bytes = engine::wire::Encode(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // Players in a room are left out; LeaveRoom hands them the current list when they come back.
    for (auto& [id, client] : clients_)
        if (client.welcomed && client.room.empty()) enet_peer_send(client.peer, 0, packet);
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

}  // namespace roomserver
