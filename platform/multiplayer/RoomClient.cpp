/*
 * Runs the client end of a room service over ENet and keeps a local mirror of the lobby, the room,
 * its players and its objects. Requests only send a message; apart from the joining flag and the
 * local player's name, the mirror changes when the service's answer is handled. Service() must be
 * called regularly: it decodes packets, passes them to Handle(), which updates the mirror and runs
 * callbacks, and then sends the states of owned objects. Callbacks may close or replace the
 * connection, so Service() and WriteStates() compare generation before going on.
 */
#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Deinitialization is registered only after a successful start, so the two calls stay paired at
// exit.
void InitializeEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

// How many times one join may be sent on to another service.
constexpr int kMaxRedirects = 4;

}  // namespace

// Open() sets host and peer together and Close() drops them together. welcomed, joining and inRoom
// tell how far the session has got.
struct RoomClient::Impl {
    RoomClient& self;
    explicit Impl(RoomClient& owner) : self(owner) {}
    ~Impl() { Close(true); }

    RoomClientSettings settings;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool welcomed = false;
    // True from the request until the local player's own PlayerEntered or a JoinFailed, so
    // inLobby() is already false while the answer is on its way.
    bool joining = false;
    bool inRoom = false;
    // Bumped whenever the connection is replaced or closed, so an event loop that a callback
    // disconnected stops.
    uint64_t generation = 0;
    // Set by Welcome and not reset by Close(), so it has meaning only while welcomed.
    int playerId = 0;
    std::string refusal;
    std::string localName;
    std::vector<RoomInfo> rooms;
    std::string roomName;
    int maxPlayers = 0;
    std::map<int, NetPlayer> players;
    Properties roomProps;
    std::map<int, NetObject> objects;
    // Newest state number accepted for each object id; sequenceOut holds the last number sent.
    std::map<int, uint16_t> lastSequenceIn;
    std::map<int, uint16_t> sequenceOut;
    std::vector<std::vector<uint8_t>> pending;  // reliable packets asked before the welcome
    Clock::time_point nextWrite{};
    // A join sent on to another service.
    bool redirected = false;
    std::string redirectRoom;
    int redirectMax = 0;
    int redirects = 0;
    // Totals of hosts already destroyed; the live host's counters are added on request.
    uint64_t sent = 0, received = 0, packetsOut = 0, packetsIn = 0;

    // Forgets the room but not the lobby: rooms, localName, playerId and the redirect fields
    // survive.
    void ClearRoom() {
        inRoom = joining = false;
        roomName.clear();
        maxPlayers = 0;
        players.clear();
        roomProps.clear();
        objects.clear();
        lastSequenceIn.clear();
        sequenceOut.clear();
    }

    // Works without a host too, and bumps generation either way. Pass false when the peer is
    // already gone.
    void Close(bool polite) {
        if (host) {
            if (peer && polite) {
                // This raises no disconnect event, so OnDisconnected does not run for a close made
                // on this side.
                enet_peer_disconnect_now(peer, 0);
                enet_host_flush(host);
            }
            // ENet's counters die with the host, so they are banked first.
            sent += host->totalSentData;
            received += host->totalReceivedData;
            packetsOut += host->totalSentPackets;
            packetsIn += host->totalReceivedPackets;
            enet_host_destroy(host);
        }
        host = nullptr;
        peer = nullptr;
        welcomed = false;
        pending.clear();
        ClearRoom();
        ++generation;
    }

    // Starts an attempt; true means only that it is under way, and the outcome arrives as an event
    // in Service(). An earlier host must be closed before, since host is overwritten.
    bool Open(const std::string& address, uint16_t port) {
        InitializeEnet();
        ENetAddress target;
        if (enet_address_set_host(&target, address.c_str()) != 0) return false;
        target.port = port;
        host = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
        if (!host) return false;
        peer = enet_host_connect(host, &target, wire::kChannelCount, 0);
        if (!peer) {
            enet_host_destroy(host);
            host = nullptr;
            return false;
        }
        // ENet's own time-out is the backstop; Service() looks for silence itself.
        enet_peer_timeout(peer, 0, 2 * settings.timeoutMs, 2 * settings.timeoutMs);
        return true;
    }

    // Reliable packets wait in pending until the welcome. Unreliable ones go straight to ENet and
    // are dropped if it does not take them.
    void SendPacket(const std::vector<uint8_t>& bytes, bool reliable) {
        if (!peer) return;
        if (!welcomed && reliable) {
            pending.push_back(bytes);
            return;
        }
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // ENet owns the packet once the send succeeds; after a failure it is still ours to free.
        if (enet_peer_send(peer, reliable ? wire::kReliableChannel : wire::kStateChannel, packet) !=
            0)
            enet_packet_destroy(packet);
    }

    void Send(const wire::Message& m) { SendPacket(wire::Encode(m), true); }

    // Bypasses Send(), which would park the packet in pending because welcomed is still false
    // here.
    void SendHello() {
        wire::Message hello;
        hello.kind = wire::Kind::Hello;
        hello.text = settings.gameVersion;
        const std::vector<uint8_t> bytes = wire::Encode(hello);
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer, wire::kReliableChannel, packet) != 0) enet_packet_destroy(packet);
    }

    void Handle(const wire::Message& m);
    void Redirect(const wire::Message& m);
    void WriteStates();
};

// Moves a join to another service: notes the room and its player limit, replaces the connection,
// and leaves Handle() to repeat the join on the new Welcome. m.text and m.a are host and port,
// m.text2 and m.b the room and limit.
void RoomClient::Impl::Redirect(const wire::Message& m) {
    const std::string room = m.text2;
    const int max = m.b;
    const std::string name = localName;
    const int count = redirects + 1;
    Close(true);
    redirects = count;
    // The fifth redirect in a row makes the count 5, above the limit of 4, so Open() is not tried.
    // The old connection is closed by then, and the game hears of it through OnJoinRoomFailed.
    if (redirects > kMaxRedirects || !Open(m.text, static_cast<uint16_t>(m.a))) {
        redirects = 0;
        if (self.OnJoinRoomFailed)
            self.OnJoinRoomFailed(RoomError::LobbyUnavailable,
                                  "the room's service cannot be reached");
        return;
    }
    redirected = true;
    redirectRoom = room;
    redirectMax = max;
    localName = name;
}

// Each case updates the mirror first and runs its callback last, because a callback sees the new
// state and may disconnect, clearing what the case was using.
void RoomClient::Impl::Handle(const wire::Message& m) {
    using wire::Kind;
    switch (m.kind) {
        case Kind::Welcome: {
            // Must precede the sends below: while it is false, SendPacket() would append to
            // pending, even during the loop over it.
            welcomed = true;
            playerId = m.a;
            // Sent ahead of the queued requests on the same ordered channel, so a queued join
            // follows the name.
            if (!localName.empty()) {
                wire::Message named;
                named.kind = Kind::SetName;
                named.text = localName;
                Send(named);
            }
            for (const auto& bytes : pending) SendPacket(bytes, true);
            pending.clear();
            if (redirected) {
                redirected = false;
                wire::Message join;
                // A limit of 8 repeats the join as JoinOrCreate with 8 places; 0 makes it a plain
                // Join.
                join.kind = redirectMax > 0 ? Kind::JoinOrCreate : Kind::Join;
                join.text = redirectRoom;
                join.a = redirectMax;
                joining = true;
                Send(join);
            } else if (self.OnJoinedLobby) {
                self.OnJoinedLobby();
            }
            break;
        }
        case Kind::Refused:
            // Kept until the connection ends, when Service() passes it to OnDisconnected.
            refusal = m.text;
            break;
        case Kind::RoomList:
            rooms = m.rooms;
            if (self.OnRoomListUpdate) self.OnRoomListUpdate(rooms);
            break;
        case Kind::Joined:
            // This also resets joining, hence the next line. The room counts as entered only with
            // the local player's own PlayerEntered.
            ClearRoom();
            joining = true;
            roomName = m.text;
            maxPlayers = m.a;
            roomProps = m.props;
            break;
        case Kind::JoinFailed:
            joining = false;
            redirects = 0;
            if (self.OnJoinRoomFailed) self.OnJoinRoomFailed(static_cast<RoomError>(m.a), m.text);
            break;
        case Kind::Redirect:
            Redirect(m);
            break;
        case Kind::Left:
            ClearRoom();
            if (self.OnLeftRoom) self.OnLeftRoom();
            break;
        case Kind::PlayerEntered: {
            NetPlayer& p = players[m.a];
            p.id = m.a;
            p.name = m.text;
            p.properties = m.props;
            // Players announced while joining are stored without a callback. The local player's
            // entry completes the join, and later arrivals are reported singly.
            if (joining && m.a == playerId) {
                joining = false;
                inRoom = true;
                redirects = 0;
                if (self.OnJoinedRoom) self.OnJoinedRoom();
            } else if (inRoom && self.OnPlayerEntered) {
                self.OnPlayerEntered(p);
            }
            break;
        }
        case Kind::PlayerLeft: {
            auto it = players.find(m.a);
            if (it == players.end()) break;
            // Copied so the callback still gets the data although Players() no longer lists the
            // player.
            const NetPlayer gone = it->second;
            players.erase(it);
            if (self.OnPlayerLeft) self.OnPlayerLeft(gone);
            break;
        }
        case Kind::PlayerNamed:
            if (auto it = players.find(m.a); it != players.end()) it->second.name = m.text;
            break;
        case Kind::PlayerProps: {
            auto it = players.find(m.a);
            if (it == players.end()) break;
            // A merge: keys absent from the message keep their values.
            for (const auto& [key, value] : m.props) it->second.properties[key] = value;
            if (self.OnPlayerPropertiesChanged) self.OnPlayerPropertiesChanged(it->second, m.props);
            break;
        }
        case Kind::RoomProps:
            for (const auto& [key, value] : m.props) roomProps[key] = value;
            if (self.OnRoomPropertiesChanged) self.OnRoomPropertiesChanged(m.props);
            break;
        case Kind::Created: {
            NetObject& o = objects[m.a];
            o.id = m.a;
            o.owner = m.b;
            o.name = m.text;
            o.position = m.position;
            o.rotation = m.rotation;
            // The group is in c because a and b hold id and owner; in Create it travels in a.
            o.group = m.c;
            if (self.OnObjectCreated) self.OnObjectCreated(o);
            break;
        }
        case Kind::Destroyed: {
            auto it = objects.find(m.a);
            if (it == objects.end()) break;
            const NetObject gone = it->second;
            objects.erase(it);
            // Otherwise a later object with this id would have its first states compared with the
            // old object's numbers.
            lastSequenceIn.erase(m.a);
            sequenceOut.erase(m.a);
            if (self.OnObjectDestroyed) self.OnObjectDestroyed(gone);
            break;
        }
        case Kind::StateRelay: {
            auto it = objects.find(m.a);
            if (it == objects.end() || it->second.owner == playerId) break;
            const auto sequence = static_cast<uint16_t>(m.b);
            auto last = lastSequenceIn.find(m.a);
            // State packets are unsequenced and can overtake each other: once 8 has arrived, a
            // late 7 is dropped. An object's first state is taken whatever its number.
            if (last != lastSequenceIn.end() && !wire::SequenceNewer(sequence, last->second)) break;
            lastSequenceIn[m.a] = sequence;
            StateStream state = StateStream::FromBytes(m.state);
            if (self.OnState) self.OnState(it->second, state);
            break;
        }
        case Kind::Error:
            if (self.OnRefused) self.OnRefused(static_cast<RoomError>(m.a), m.text);
            break;
        default:
            break;  // a kind only the service takes
    }
}

// Asks the game for the state of each object the local player owns, at most sendRate times a
// second, and sends those that are not empty.
void RoomClient::Impl::WriteStates() {
    if (!inRoom || !self.OnWriteState || settings.sendRate <= 0) return;
    const Clock::time_point now = Clock::now();
    if (now < nextWrite) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / settings.sendRate));
    // Steps from the planned time so small delays do not lower the rate. At 10 per second, planned
    // for 1000 ms and called at 1030, the next is 1100; called at 1250, 1100 has passed, so the
    // next is 1350 and no burst follows.
    nextWrite = nextWrite + period > now ? nextWrite + period : now + period;
    const uint64_t gen = generation;
    // Copies, because OnWriteState may disconnect and so clear objects during the loop.
    std::vector<NetObject> owned;
    for (const auto& [id, object] : objects)
        if (object.owner == playerId) owned.push_back(object);
    for (const NetObject& object : owned) {
        StateStream state;
        self.OnWriteState(object, state);
        if (gen != generation) return;
        if (!state.empty()) self.SendState(object.id, state);
    }
}

RoomClient::RoomClient() : impl_(std::make_unique<Impl>(*this)) {}
RoomClient::~RoomClient() = default;

// Replaces any current connection but keeps the local name. False means the address did not
// resolve or ENet could not start the attempt.
bool RoomClient::Connect(const RoomClientSettings& settings) {
    impl_->Close(true);
    impl_->settings = settings;
    impl_->refusal.clear();
    impl_->redirects = 0;
    impl_->redirected = false;
    return impl_->Open(settings.host, settings.port);
}

void RoomClient::Disconnect() {
    impl_->Close(true);
    impl_->redirected = false;
}

// One round of network work that never waits: a zero timeout takes only events already there.
void RoomClient::Service() {
    Impl& d = *impl_;
    const uint64_t gen = d.generation;
    ENetEvent event;
    while (d.host && gen == d.generation && enet_host_service(d.host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                d.SendHello();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                wire::Message m;
                // Decode copies what it needs into m, so the packet can be freed before Handle(),
                // which may destroy the host. Malformed packets are dropped silently.
                const bool ok = wire::Decode(event.packet->data, event.packet->dataLength, m);
                enet_packet_destroy(event.packet);
                if (ok) d.Handle(m);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Chosen before Close() resets welcomed; a refusal takes precedence over the
                // general texts.
                const std::string reason = !d.refusal.empty() ? d.refusal
                                           : d.welcomed
                                               ? "the connection to the room service was lost"
                                               : "the room service cannot be reached";
                d.peer = nullptr;
                d.Close(false);
                if (OnDisconnected) OnDisconnected(reason);
                return;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    if (!d.host || gen != d.generation) return;
    // ENet's own time-out looks only when a resent packet falls due; a service that answers
    // none of ENet's half-second pings for the time-out is gone (checked after reading what
    // arrived, so a long frame of the game's own is not taken for silence).
    if (d.peer && d.peer->state == ENET_PEER_STATE_CONNECTED &&
        wire::MillisecondsSince(enet_time_get(), d.peer->lastReceiveTime) > d.settings.timeoutMs) {
        // Drops the peer without sending or raising an event, so the loss is reported here.
        enet_peer_reset(d.peer);
        d.peer = nullptr;
        d.Close(false);
        if (OnDisconnected) OnDisconnected("the connection to the room service was lost");
        return;
    }
    d.WriteStates();
    // Sends what this round queued instead of leaving it for the next call. OnWriteState may have
    // closed the host.
    if (d.host) enet_host_flush(d.host);
}

// True only after the Welcome, not as soon as ENet has connected.
bool RoomClient::connected() const {
    return impl_->welcomed;
}
bool RoomClient::inLobby() const {
    return impl_->welcomed && !impl_->inRoom && !impl_->joining;
}
bool RoomClient::inRoom() const {
    return impl_->inRoom;
}
int RoomClient::localPlayerId() const {
    return impl_->playerId;
}
const std::vector<RoomInfo>& RoomClient::RoomList() const {
    return impl_->rooms;
}
const std::string& RoomClient::roomName() const {
    return impl_->roomName;
}
int RoomClient::maxPlayers() const {
    return impl_->maxPlayers;
}
// A live view: Service() and Disconnect() change it, so do not hold iterators across them.
const std::map<int, NetPlayer>& RoomClient::Players() const {
    return impl_->players;
}
const Properties& RoomClient::RoomProperties() const {
    return impl_->roomProps;
}
const std::map<int, NetObject>& RoomClient::Objects() const {
    return impl_->objects;
}

// maxPlayers travels as one byte, so it has to lie within 0 to 255.
void RoomClient::JoinOrCreateRoom(const std::string& name, int maxPlayers) {
    wire::Message m;
    m.kind = wire::Kind::JoinOrCreate;
    m.text = name;
    m.a = maxPlayers;
    impl_->joining = true;
    impl_->Send(m);
}

void RoomClient::JoinRoom(const std::string& name) {
    wire::Message m;
    m.kind = wire::Kind::Join;
    m.text = name;
    impl_->joining = true;
    impl_->Send(m);
}

// Only asks: inRoom() stays true and the mirror is kept until Left arrives.
void RoomClient::LeaveRoom() {
    wire::Message m;
    m.kind = wire::Kind::Leave;
    impl_->Send(m);
}

// Kept for later connections, and written to the local entry without waiting for PlayerNamed.
void RoomClient::SetLocalPlayerName(const std::string& name) {
    impl_->localName = name;
    if (auto it = impl_->players.find(impl_->playerId); it != impl_->players.end())
        it->second.name = name;
    wire::Message m;
    m.kind = wire::Kind::SetName;
    m.text = name;
    // Before the welcome the name goes with it.
    if (impl_->welcomed) impl_->Send(m);
}

void RoomClient::SetPlayerProperties(int playerId, const Properties& properties) {
    wire::Message m;
    m.kind = wire::Kind::SetPlayerProps;
    m.a = playerId;
    m.props = properties;
    impl_->Send(m);
}

void RoomClient::SetRoomProperties(const Properties& properties) {
    wire::Message m;
    m.kind = wire::Kind::SetRoomProps;
    m.props = properties;
    impl_->Send(m);
}

// Returns no id; the object appears in Objects() when Created brings its id and owner.
void RoomClient::Instantiate(const std::string& name, const NetVector3& position,
                             const NetQuaternion& rotation, int group) {
    wire::Message m;
    m.kind = wire::Kind::Create;
    m.text = name;
    m.position = position;
    m.rotation = rotation;
    m.a = group;
    impl_->Send(m);
}

void RoomClient::SendState(int objectId, const StateStream& state) {
    wire::Message m;
    m.kind = wire::Kind::State;
    m.a = objectId;
    // An object's first state gets 1; after 65535 the 16-bit counter goes on at 0, matching its
    // two bytes on the wire.
    m.b = ++impl_->sequenceOut[objectId];
    m.state = state.bytes();
    impl_->SendPacket(wire::Encode(m), false);
}

// Past hosts plus the live one, so the total carries on across reconnects.
uint64_t RoomClient::bytesSent() const {
    return impl_->sent + (impl_->host ? impl_->host->totalSentData : 0);
}
uint64_t RoomClient::packetsSent() const {
    return impl_->packetsOut + (impl_->host ? impl_->host->totalSentPackets : 0);
}
uint64_t RoomClient::packetsReceived() const {
    return impl_->packetsIn + (impl_->host ? impl_->host->totalReceivedPackets : 0);
}
uint64_t RoomClient::bytesReceived() const {
    return impl_->received + (impl_->host ? impl_->host->totalReceivedData : 0);
}

}  // namespace engine
