#include "SnmpEngine.h"

#include "Settings.h"
#include "SnmpCommunity.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// Atomic, so threads that take an id with fetch_add get different numbers; at the top of the
// 32-bit range it wraps to negative values without undefined behaviour.
std::atomic<int32_t> snmpRequestCounter{0};

namespace {

std::atomic<const char *> currentCommunity{nullptr};
thread_local SnmpFailure lastFailure = SnmpFailure::None;

constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagInteger = 0x02;
constexpr uint8_t kTagOctetString = 0x04;
constexpr uint8_t kTagObjectIdentifier = 0x06;
constexpr uint8_t kTagPduBase = 0xA0;
constexpr size_t kMaxLength = 0xFFFF;

// These types keep their value in the varbind's integer field. Sizing, writing and reading branch
// on this test, so a type added here changes the three together.
bool isIntegerLike(SnmpValueType type)
{
    switch (type) {
    case SnmpValueType::Boolean:
    case SnmpValueType::Integer:
    case SnmpValueType::Counter:
    case SnmpValueType::Gauge:
    case SnmpValueType::TimeTicks:
        return true;
    default:
        return false;
    }
}

bool isBytes(SnmpValueType type)
{
    return type == SnmpValueType::OctetString || type == SnmpValueType::IpAddress ||
           type == SnmpValueType::Opaque;
}

// ---- sizes ----

size_t lengthSize(size_t length)
{
    // Must agree with Writer::putHeader: 100 takes one byte, 200 takes two (0x81 0xC8) and 300
    // takes three (0x82 0x01 0x2C). The encoder refuses lengths above kMaxLength, so no longer
    // form is needed.
    return length < 0x80 ? 1 : length < 0x100 ? 2 : 3;
}

size_t tlvSize(size_t contentLength)
{
    return 1 + lengthSize(contentLength) + contentLength;
}

size_t integerSize(int32_t value)
{
    // The shortest two's-complement form. 127 fits one byte, but 128 needs two, because a lone
    // 0x80 reads back as -128.
    if (value >= -128 && value <= 127)
        return 1;
    if (value >= -32768 && value <= 32767)
        return 2;
    if (value >= -8388608 && value <= 8388607)
        return 3;
    return 4;
}

size_t base128Size(uint32_t value)
{
    // Counts groups of seven bits, at least one, so zero still takes a byte. For 311 one shift
    // leaves 2, which gives two bytes.
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

uint32_t firstArcs(const SnmpObjectId &id)
{
    // BER packs the first two arcs into one number: 1.3 becomes 40 * 1 + 3 = 43. Both must exist,
    // which objectIdSize checks before it calls this.
    return 40u * id.subIds[0] + id.subIds[1];
}

// The content length of an identifier; false when it has fewer than two sub-identifiers.
bool objectIdSize(const SnmpObjectId *id, size_t &size)
{
    if (!id || id->length < 2 || !id->subIds)
        return false;
    size = base128Size(firstArcs(*id));
    for (uint16_t i = 2; i < id->length; ++i)
        size += base128Size(id->subIds[i]);
    return size <= kMaxLength;
}

// Finds the content size by the rules the writing pass follows, so both must change together.
// False stops the encoding: for octets that contradict their capacity, for a bad identifier or for
// a type with no encoding here.
bool valueSize(const SnmpVarBind &varBind, size_t &size)
{
    if (isIntegerLike(varBind.type)) {
        // Keeps the low 32 bits, so 0x100000005 counts as 5. The encoder applies the same casts,
        // or the header length would not match the bytes written.
        size = integerSize(int32_t(uint32_t(uint64_t(varBind.integer))));
        return true;
    }
    if (isBytes(varBind.type)) {
        const SnmpOctets *octets = varBind.octets;
        if (!octets) {
            size = 0;   // no value given: an empty string
            return true;
        }
        if (octets->length > octets->capacity || (octets->length > 0 && !octets->bytes))
            return false;
        size = octets->length;
        return true;
    }
    if (varBind.type == SnmpValueType::Null) {
        size = 0;
        return true;
    }
    if (varBind.type == SnmpValueType::ObjectIdentifier)
        return objectIdSize(varBind.oidValue, size);
    return false;
}

// ---- writing ----

struct Writer
{
    uint8_t *pos;
    uint8_t *end;
    // Cleared by the first write that does not fit and not set again, so the encoder can write the
    // whole message and test once at the end.
    bool ok = true;

    void put(uint8_t byte)
    {
        if (pos == end) {
            ok = false;
            return;
        }
        *pos++ = byte;
    }
    void putBytes(const uint8_t *bytes, size_t count)
    {
        if (size_t(end - pos) < count) {
            ok = false;
            return;
        }
        // An empty community may have a null pointer, which memcpy must not get even for zero
        // bytes.
        if (count > 0)
            std::memcpy(pos, bytes, count);
        pos += count;
    }
    void putHeader(uint8_t tag, size_t length)
    {
        put(tag);
        if (length < 0x80) {
            put(uint8_t(length));
        } else if (length < 0x100) {
            put(0x81);
            put(uint8_t(length));
        } else {
            put(0x82);
            put(uint8_t(length >> 8));
            put(uint8_t(length));
        }
    }
    void putInteger(uint8_t tag, int32_t value)
    {
        const size_t size = integerSize(value);
        putHeader(tag, size);
        // Most significant byte first: 300 in two bytes is 0x01, then 0x2C. The unsigned cast
        // makes the shift of a negative value well defined.
        for (size_t i = size; i > 0; --i)
            put(uint8_t(uint32_t(value) >> (8 * (i - 1))));
    }
    void putBase128(uint32_t value)
    {
        // High groups first, each marked with 0x80 to say that more follows; the last byte has the
        // bit clear. So 311 is written as 0x82 0x37.
        for (size_t i = base128Size(value); i > 1; --i)
            put(uint8_t(0x80 | ((value >> (7 * (i - 1))) & 0x7F)));
        put(uint8_t(value & 0x7F));
    }
    void putObjectId(uint8_t tag, const SnmpObjectId &id, size_t size)
    {
        putHeader(tag, size);
        putBase128(firstArcs(id));
        for (uint16_t i = 2; i < id.length; ++i)
            putBase128(id.subIds[i]);
    }
};

// ---- reading ----

struct Reader
{
    const uint8_t *pos;
    const uint8_t *end;

    // Reads a tag and a definite length that must fit before `limit`; the content starts at pos.
    bool header(uint8_t &tag, size_t &length, const uint8_t *limit)
    {
        if (pos >= limit)
            return false;
        tag = *pos++;
        if ((tag & 0x1F) == 0x1F)
            return false;
        if (pos >= limit)
            return false;
        const uint8_t first = *pos++;
        if (first < 0x80) {
            length = first;
        } else if (first == 0x81) {
            if (limit - pos < 1)
                return false;
            length = *pos++;
        } else if (first == 0x82) {
            if (limit - pos < 2)
                return false;
            length = size_t(pos[0]) << 8 | pos[1];
            pos += 2;
        } else {
            // Refuses the indefinite form 0x80 and lengths of three or more bytes.
            return false;
        }
        // Callers can form pos + length without further checks because of this test.
        return length <= size_t(limit - pos);
    }
    bool expect(uint8_t expected, size_t &length, const uint8_t *limit)
    {
        uint8_t tag = 0;
        return header(tag, length, limit) && tag == expected;
    }
    // A header field: 1 to 4 content bytes, unsigned big-endian.
    bool headerInteger(int32_t &value, const uint8_t *limit)
    {
        size_t length = 0;
        if (!expect(kTagInteger, length, limit) || length < 1 || length > 4)
            return false;
        uint32_t v = 0;
        for (size_t i = 0; i < length; ++i)
            v = v << 8 | *pos++;
        value = int32_t(v);
        return true;
    }
};

// A value of 1 to 4 bytes, sign-extended from its first byte.
bool readSignedContent(const uint8_t *content, size_t length, int32_t &value)
{
    if (length < 1 || length > 4)
        return false;
    // Starting from all ones keeps a short negative value negative: 0xFF 0x38 ends as 0xFFFFFF38,
    // which is -200.
    uint32_t v = content[0] & 0x80 ? 0xFFFFFFFFu : 0u;
    for (size_t i = 0; i < length; ++i)
        v = v << 8 | content[i];
    value = int32_t(v);
    return true;
}

// Decodes identifier content into the record; every value must fit in 16 bits and in the record.
bool readObjectId(const uint8_t *content, size_t length, SnmpObjectId *id)
{
    if (!id)
        return false;
    // The length on entry caps the result, so a name longer than the length set for the request
    // fails even if the storage has room.
    const uint16_t limit = id->length < id->capacity ? id->length : id->capacity;
    if (limit > 0 && !id->subIds)
        return false;
    uint16_t count = 0;
    uint32_t value = 0;
    bool pending = false;
    bool first = true;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = content[i];
        if (byte & 0x80) {
            // The shift is done ahead for the next byte: 0x82 gives 2 << 7 = 256, then 0x37 adds
            // 55 for 311.
            value = (value + (byte & 0x7F)) << 7;
            pending = true;
            // Testing at each byte also keeps the 32-bit value from overflowing on a long run of
            // continuation bytes.
            if (value > 0xFFFF)
                return false;
            continue;
        }
        value += byte;
        pending = false;
        if (value > 0xFFFF)
            return false;
        if (first) {
            if (limit - count < 2)
                return false;
            // 43 becomes 1.3 and 120 becomes 2.40: under arc 2 the second number may pass 39.
            const uint16_t arc = value < 40 ? 0 : value < 80 ? 1 : 2;
            id->subIds[count++] = arc;
            id->subIds[count++] = uint16_t(value - 40 * arc);
            first = false;
        } else {
            if (count >= limit)
                return false;
            id->subIds[count++] = uint16_t(value);
        }
        value = 0;
    }
    if (pending)
        return false;
    // Set on success alone; after a failure the array may be partly overwritten while the length
    // stays as it was. Empty content gives length zero.
    id->length = count;
    return true;
}

// Reads one name and value pair that must fill its sequence exactly. The running total in copied
// lets the varbinds of a message share one byte area.
bool readVarBind(Reader &reader, SnmpVarBind &varBind, size_t &copied, const uint8_t *listEnd)
{
    size_t length = 0;
    if (!reader.expect(kTagSequence, length, listEnd))
        return false;
    const uint8_t *varBindEnd = reader.pos + length;
    if (!reader.expect(kTagObjectIdentifier, length, varBindEnd) ||
        !readObjectId(reader.pos, length, varBind.name))
        return false;
    reader.pos += length;

    uint8_t tag = 0;
    if (!reader.header(tag, length, varBindEnd))
        return false;
    varBind.type = SnmpValueType(tag);
    const uint8_t *content = reader.pos;
    if (isIntegerLike(varBind.type)) {
        int32_t value = 0;
        if (!readSignedContent(content, length, value))
            return false;
        varBind.integer = value;
        if (varBind.octets)
            *varBind.octets = SnmpOctets{0, 0, nullptr};
    } else if (isBytes(varBind.type)) {
        SnmpOctets *octets = varBind.octets;
        if (!octets || copied > octets->capacity || length > octets->capacity - copied || !octets->bytes)
            return false;
        // Moves the record past bytes stored by earlier varbinds. With records that all start at
        // one area of 1500, a first value of 10 bytes puts the second at offset 10 with capacity
        // 1490.
        octets->bytes += copied;
        octets->capacity = uint16_t(octets->capacity - copied);
        octets->length = uint16_t(length);
        if (length > 0)
            std::memcpy(octets->bytes, content, length);
        copied += length;
    } else if (varBind.type == SnmpValueType::ObjectIdentifier) {
        if (!readObjectId(content, length, varBind.oidValue))
            return false;
    } else if (length != 0) {
        return false;
    }
    reader.pos = content + length;
    return reader.pos == varBindEnd;
}

// Waits for the socket to become ready; false on a time-out or an error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Recomputed on each turn, so a wait interrupted by a signal resumes with the time left,
        // not the full time.
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Stops here at less than a millisecond; a negative time-out would make poll wait without
        // end.
        if (remaining.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(remaining.count()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// An error a connected datagram socket reports from an earlier datagram (an ICMP "port
// unreachable") or a momentary lack of room: nothing is wrong with the socket itself.
bool passingError(int error)
{
    return error == ECONNREFUSED || error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Sends the datagram; false when the socket cannot send it before the deadline.
bool sendDatagram(int fd, const uint8_t *bytes, size_t length, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (::send(fd, bytes, length, MSG_DONTWAIT) >= 0)
            return true;
        if (!passingError(errno))
            return false;
        // A reported ICMP error is consumed by the failed call, so the next one goes out; a full
        // send buffer is waited for.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !waitFor(fd, POLLOUT, deadline))
            return false;
    }
}

// Sets how long a receive on the socket may block.
bool setReceiveTimeout(int fd, std::chrono::microseconds timeout)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timeval value{time_t(seconds.count()), suseconds_t((timeout - seconds).count())};
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0;
}

// A kept socket. Its receive time-out is the whole wait time unless a receive after a passed-over
// datagram shortened it.
struct ExchangeSocket
{
    int fd = -1;
    bool fullTimeout = false;
};

// One datagram from the connected peer before the deadline: the receive itself blocks, bounded by
// the socket's time-out, so waiting costs no call of its own. False on a time-out, and on an error
// of the socket itself (then `broken` is set).
bool receiveDatagram(ExchangeSocket &socket, uint8_t *buffer, size_t capacity,
                     std::chrono::steady_clock::time_point deadline, bool firstOfExchange, size_t &received,
                     bool &broken)
{
    for (;;) {
        const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0)
            return false;
        // The first receive of an exchange starts with the whole wait time left, as the kept
        // time-out is; later ones wait only for what is left.
        const bool keep = firstOfExchange && socket.fullTimeout;
        firstOfExchange = false;
        if (!keep) {
            const bool full = remaining >= kSnmpAnswerWait - std::chrono::milliseconds(1);
            if (!setReceiveTimeout(socket.fd,
                                   full ? std::chrono::microseconds(kSnmpAnswerWait) : remaining)) {
                broken = true;
                return false;
            }
            socket.fullTimeout = full;
        }
        const ssize_t size = ::recv(socket.fd, buffer, capacity, 0);
        if (size >= 0) {
            received = size_t(size);
            return true;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;   // the time-out
        // A "port unreachable" from an earlier datagram is no answer: keep waiting as for a
        // silent device.
        if (errno != ECONNREFUSED && errno != EINTR) {
            broken = true;
            return false;
        }
    }
}

// Connected datagram sockets kept by each thread for the hosts it asked last, so that a get to a
// host asked before costs one send and one receive: no name lookup, no socket set-up. A late reply
// to an earlier request may still wait in a kept socket; the request-id check passes over it.
class KeptSockets
{
public:
    KeptSockets() = default;
    KeptSockets(const KeptSockets &) = delete;
    KeptSockets &operator=(const KeptSockets &) = delete;
    ~KeptSockets()
    {
        for (Entry &entry : entries)
            entry.close();
    }

    // The socket connected to host:port, made when none is kept; none when the host is no
    // numeric address or no socket can be made.
    ExchangeSocket *socketFor(const char *host, int port)
    {
        const size_t hostLength = std::strlen(host);
        Entry *oldest = &entries[0];
        for (Entry &entry : entries) {
            if (entry.socket.fd >= 0 && entry.port == port && entry.hostLength == hostLength &&
                std::memcmp(entry.host, host, hostLength) == 0) {
                entry.lastUse = ++uses;
                return &entry.socket;
            }
            if (entry.lastUse < oldest->lastUse)
                oldest = &entry;
        }
        if (hostLength >= sizeof oldest->host)
            return nullptr;
        const int fd = connectedSocket(host, port);
        if (fd < 0)
            return nullptr;
        oldest->close();
        std::memcpy(oldest->host, host, hostLength);
        oldest->hostLength = hostLength;
        oldest->port = port;
        oldest->socket = ExchangeSocket{fd, false};
        oldest->lastUse = ++uses;
        return &oldest->socket;
    }

    // Drops a socket that reported an error of its own, so the next get makes a new one.
    void drop(ExchangeSocket *socket)
    {
        for (Entry &entry : entries)
            if (&entry.socket == socket)
                entry.close();
    }

private:
    struct Entry
    {
        char host[64] = {};   // a numeric IPv6 address with a zone fits
        size_t hostLength = 0;
        int port = 0;
        ExchangeSocket socket;
        uint64_t lastUse = 0;
        void close()
        {
            if (socket.fd >= 0)
                ::close(socket.fd);
            socket = ExchangeSocket{};
            lastUse = 0;
        }
    };

    // A socket connected to the numeric address: the kernel then drops datagrams from any other
    // address than the one asked. Receives block (bounded by the receive time-out); sends do not.
    static int connectedSocket(const char *host, int port)
    {
        char service[8];
        std::snprintf(service, sizeof service, "%d", port);
        addrinfo hints{};
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo *addresses = nullptr;
        if (::getaddrinfo(host, service, &hints, &addresses) != 0 || !addresses)
            return -1;
        int fd =
            ::socket(addresses->ai_family, addresses->ai_socktype | SOCK_CLOEXEC, addresses->ai_protocol);
        if (fd >= 0 && ::connect(fd, addresses->ai_addr, addresses->ai_addrlen) < 0) {
            ::close(fd);
            fd = -1;
        }
        ::freeaddrinfo(addresses);
        return fd;
    }

    static constexpr int kKept = 8;
    Entry entries[kKept];
    uint64_t uses = 0;
};

thread_local KeptSockets keptSockets;

// Reads the message up to its varbind list into the header fields; the list starts at pos.
bool readHeader(Reader &reader, SnmpMessage &message, const uint8_t *&listEnd)
{
    size_t contentLength = 0;
    if (!reader.expect(kTagSequence, contentLength, reader.end))
        return false;
    const uint8_t *messageEnd = reader.pos + contentLength;
    if (!reader.headerInteger(message.version, messageEnd))
        return false;
    if (!reader.expect(kTagOctetString, contentLength, messageEnd))
        return false;
    message.communityLength = uint16_t(contentLength);
    // Points into the receive buffer, so it is valid as long as that buffer.
    message.community = reader.pos;
    reader.pos += contentLength;

    uint8_t pduTag = 0;
    // The top three bits must be those of the PDU tags and the low five are the type: 0xA2 passes
    // with type 2.
    if (!reader.header(pduTag, contentLength, messageEnd) || (pduTag & 0xE0) != kTagPduBase)
        return false;
    message.pduType = pduTag & 0x1F;
    const uint8_t *pduEnd = reader.pos + contentLength;
    if (!reader.headerInteger(message.requestId, pduEnd) ||
        !reader.headerInteger(message.errorStatus, pduEnd) ||
        !reader.headerInteger(message.errorIndex, pduEnd) ||
        !reader.expect(kTagSequence, contentLength, pduEnd))
        return false;
    listEnd = reader.pos + contentLength;
    return true;
}

// Whether a datagram is the answer to the request: a GetResponse of its version and request-id.
// Anything else (an echo, another request, a trap, another version, an old reply) is no answer.
bool answers(const SnmpMessage &request, const uint8_t *buffer, size_t length)
{
    // Parsed into a scratch record, so a rejected datagram leaves the request untouched.
    SnmpMessage header{};
    Reader reader{buffer, buffer + length};
    const uint8_t *listEnd = nullptr;
    return readHeader(reader, header, listEnd) && header.version == request.version &&
           header.pduType == SnmpPduGetResponse && header.requestId == request.requestId;
}

// The agents' port: the "SnmpPort" setting, 161 by default; 0 when it is no port. Read at every
// exchange, since a test or the demo may move the agents while the process runs.
int agentPort()
{
    static const Settings::Key key(QStringLiteral("SnmpPort"));
    const qint64 port = Settings::instance().integer(key, 161);
    return port >= 1 && port <= 65535 ? int(port) : 0;
}

}   // namespace

void snmpSetCommunity(const char *community)
{
    currentCommunity.store(community);
}

SnmpFailure snmpLastFailure()
{
    return lastFailure;
}

void snmpSetLastFailure(SnmpFailure failure)
{
    lastFailure = failure;
}

const char *snmpFailureText(SnmpFailure failure)
{
    switch (failure) {
    case SnmpFailure::None:
        return "no failure";
    case SnmpFailure::TooManyValues:
        return "more values than one request carries (at most 20)";
    case SnmpFailure::NotEncodable:
        return "the request cannot be encoded (an identifier of fewer than two components, or too long)";
    case SnmpFailure::NoSocket:
        return "no socket to the address";
    case SnmpFailure::NoAnswer:
        return "no answer";
    case SnmpFailure::BadAnswer:
        return "an answer that cannot be decoded";
    }
    return "unknown failure";
}

const char *snmpCommunity()
{
    const char *community = currentCommunity.load();
    if (!community) {
        const char *initial = snmpCommunityForQNAsIs();
        // Stores the configured text only if the pointer is still null. A community set by another
        // thread in the meantime stays, and the second load returns it.
        currentCommunity.compare_exchange_strong(community, initial);
        community = currentCommunity.load();
    }
    return community;
}

int snmpInitMessage(SnmpMessage *message, int count, const char *community)
{
    if (!message || count < 0 || count > kSnmpMaxVarBinds) {
        lastFailure = SnmpFailure::TooManyValues;
        return SnmpResultFailed;
    }
    if (!community)
        community = snmpCommunity();
    const size_t communityLength = community ? std::strlen(community) : 0;
    if (communityLength > kMaxLength)
        return SnmpResultFailed;
    *message = SnmpMessage{};
    message->version = 0;
    message->communityLength = uint16_t(communityLength);
    message->community = reinterpret_cast<const uint8_t *>(community);
    message->varBindCount = count;
    for (SnmpVarBind &varBind : message->varBinds)
        varBind.type = SnmpValueType::Null;
    return SnmpResultOk;
}

int snmpEncodeMessage(SnmpMessage *message, uint8_t *buffer, size_t capacity, size_t *length)
{
    // A PDU type of 0x1F would fill the low tag bits and announce a tag of several bytes.
    if (!message || !buffer || !length || message->varBindCount < 0 ||
        message->varBindCount > kSnmpMaxVarBinds || message->pduType >= 0x1F ||
        (message->communityLength > 0 && !message->community))
        return SnmpResultFailed;

    size_t nameSizes[kSnmpMaxVarBinds];
    size_t valueSizes[kSnmpMaxVarBinds];
    size_t listLength = 0;
    for (int i = 0; i < message->varBindCount; ++i) {
        SnmpVarBind &varBind = message->varBinds[i];
        if (!objectIdSize(varBind.name, nameSizes[i]) || !valueSize(varBind, valueSizes[i]))
            return SnmpResultFailed;
        // A name of 8 bytes with a NULL value gives 10 + 2 = 12, and 14 with its own header.
        const size_t content = tlvSize(nameSizes[i]) + tlvSize(valueSizes[i]);
        if (content > kMaxLength)
            return SnmpResultFailed;
        varBind.contentLength = uint16_t(content);
        listLength += tlvSize(content);
    }
    const size_t pduLength = tlvSize(integerSize(message->requestId)) +
                             tlvSize(integerSize(message->errorStatus)) +
                             tlvSize(integerSize(message->errorIndex)) + tlvSize(listLength);
    // With that one varbind, a community of 6 bytes and small header numbers, the PDU is 3 + 3 + 3
    // + 16 = 25 bytes and the message 3 + 8 + 27 = 38, so 40 are sent.
    const size_t messageLength =
        tlvSize(integerSize(message->version)) + tlvSize(message->communityLength) + tlvSize(pduLength);
    // Fails before the first byte is written, so a message that is too long leaves the buffer as
    // it was.
    if (listLength > kMaxLength || pduLength > kMaxLength || messageLength > kMaxLength ||
        tlvSize(messageLength) > capacity)
        return SnmpResultFailed;

    Writer out{buffer, buffer + capacity};
    out.putHeader(kTagSequence, messageLength);
    out.putInteger(kTagInteger, message->version);
    out.putHeader(kTagOctetString, message->communityLength);
    out.putBytes(message->community, message->communityLength);
    out.putHeader(uint8_t(kTagPduBase + message->pduType), pduLength);
    out.putInteger(kTagInteger, message->requestId);
    out.putInteger(kTagInteger, message->errorStatus);
    out.putInteger(kTagInteger, message->errorIndex);
    out.putHeader(kTagSequence, listLength);
    for (int i = 0; i < message->varBindCount; ++i) {
        const SnmpVarBind &varBind = message->varBinds[i];
        out.putHeader(kTagSequence, varBind.contentLength);
        out.putObjectId(kTagObjectIdentifier, *varBind.name, nameSizes[i]);
        const uint8_t tag = uint8_t(varBind.type);
        if (isIntegerLike(varBind.type)) {
            out.putInteger(tag, int32_t(uint32_t(uint64_t(varBind.integer))));
        } else if (isBytes(varBind.type)) {
            out.putHeader(tag, valueSizes[i]);
            if (varBind.octets)
                out.putBytes(varBind.octets->bytes, varBind.octets->length);
        } else if (varBind.type == SnmpValueType::Null) {
            out.putHeader(tag, 0);
        } else {
            out.putObjectId(tag, *varBind.oidValue, valueSizes[i]);
        }
    }
    if (!out.ok)
        return SnmpResultFailed;
    *length = size_t(out.pos - buffer);
    return SnmpResultOk;
}

int snmpDecodeMessage(SnmpMessage *message, const uint8_t *buffer, size_t length)
{
    if (!message || !buffer || message->varBindCount < 0 || message->varBindCount > kSnmpMaxVarBinds)
        return SnmpResultFailed;
    const int requested = message->varBindCount;
    Reader reader{buffer, buffer + length};
    const uint8_t *listEnd = nullptr;
    if (!readHeader(reader, *message, listEnd))
        return SnmpResultFailed;

    int count = 0;
    size_t copied = 0;
    while (reader.pos < listEnd) {
        // More varbinds than requested is an error, since no storage is set up for them; fewer are
        // accepted and lower the count.
        if (count >= requested)
            return SnmpResultFailed;
        SnmpVarBind &varBind = message->varBinds[count];
        varBind.index = count;
        if (!readVarBind(reader, varBind, copied, listEnd))
            return SnmpResultFailed;
        ++count;
    }
    message->varBindCount = count;
    return SnmpResultOk;
}

int snmpExchange(SnmpMessage *message, const char *host)
{
    uint8_t request[kSnmpBufferSize] = {};
    uint8_t reply[kSnmpBufferSize] = {};
    size_t requestLength = 0;
    if (snmpEncodeMessage(message, request, sizeof request, &requestLength) != SnmpResultOk) {
        lastFailure = SnmpFailure::NotEncodable;
        return SnmpResultFailed;
    }
    lastFailure = SnmpFailure::NoSocket;

    const int port = host ? agentPort() : 0;
    ExchangeSocket *socket = port ? keptSockets.socketFor(host, port) : nullptr;
    if (!socket)
        return SnmpResultNoSocket;

    const auto deadline = std::chrono::steady_clock::now() + kSnmpAnswerWait;
    bool broken = !sendDatagram(socket->fd, request, requestLength, deadline);
    // Datagrams that are no answer are passed over until the answer comes or the time runs out.
    size_t received = 0;
    bool answered = false;
    for (bool first = true; !broken && !answered; first = false) {
        if (!receiveDatagram(*socket, reply, kSnmpMaxDatagram, deadline, first, received, broken))
            break;
        answered = answers(*message, reply, received);
    }
    if (broken)
        keptSockets.drop(socket);
    if (!answered) {
        lastFailure = SnmpFailure::NoAnswer;
        return SnmpResultFailed;
    }
    const uint16_t communityLength = message->communityLength;
    const uint8_t *community = message->community;
    const int result = snmpDecodeMessage(message, reply, received);
    // The decoded community points into the reply buffer, which ends here.
    message->communityLength = communityLength;
    message->community = community;
    lastFailure = result == SnmpResultOk ? SnmpFailure::None : SnmpFailure::BadAnswer;
    return result;
}
