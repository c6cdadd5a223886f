#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

// SNMP version 1 messages in BER, one GetRequest or SetRequest per UDP datagram. Everything lives
// in fixed-size records of the caller; nothing here allocates.

// A varbind's type is its BER tag. Other tag values may appear in decoded replies.
enum class SnmpValueType : uint8_t
{
    Boolean = 1,
    Integer = 2,
    OctetString = 4,
    Null = 5,
    ObjectIdentifier = 6,
    IpAddress = 0x40,
    Counter = 0x41,
    Gauge = 0x42,
    TimeTicks = 0x43,
    Opaque = 0x44,
};

enum SnmpPduType : uint8_t
{
    SnmpPduGetRequest = 0,
    SnmpPduGetResponse = 2,
    SnmpPduSetRequest = 3,
};

// Result codes of every engine function.
enum SnmpResult : int
{
    SnmpResultOk = 0,
    SnmpResultNoSocket = 1,   // the address cannot be resolved or the socket cannot be made
    SnmpResultFailed = 5,     // cannot encode, no reply, or the reply cannot be decoded
};

// Why the calling thread's last request brought no answer: set by snmpInitMessage, snmpExchange
// and the table requests, so a caller can say what happened after a plain failure code.
enum class SnmpFailure : uint8_t
{
    None,
    TooManyValues,   // more varbinds than one message carries; nothing was sent
    NotEncodable,    // an identifier of fewer than two components, or the message is too long
    NoSocket,        // not a numeric address, or no socket to it; nothing was sent
    NoAnswer,        // sent, and no answer to it within the time
    BadAnswer,       // the answer could not be decoded
};
SnmpFailure snmpLastFailure();
void snmpSetLastFailure(SnmpFailure failure);
// The reason as a sentence fragment for diagnostics ("no answer", ...).
const char *snmpFailureText(SnmpFailure failure);

inline constexpr int kSnmpMaxVarBinds = 20;
inline constexpr size_t kSnmpBufferSize = 1536;
inline constexpr size_t kSnmpMaxDatagram = 1500;
inline constexpr size_t kSnmpValueAreaSize = 1500;

// Sub-identifiers of an object identifier. When a reply is decoded into the record, `length` on
// entry is the limit (never more than `capacity`) and on exit the decoded count.
struct SnmpObjectId
{
    uint16_t length;
    uint16_t capacity;
    uint16_t *subIds;
};

struct SnmpOctets
{
    uint16_t length;
    uint16_t capacity;
    uint8_t *bytes;
};

struct SnmpVarBind
{
    SnmpValueType type;
    SnmpObjectId *name;
    int64_t integer;          // the low 32 bits are used
    SnmpOctets *octets;       // byte values
    SnmpObjectId *oidValue;   // identifier values; none means a reply may not carry one
    uint16_t contentLength;   // filled by the encoder
    int32_t index;            // filled by the decoder
};

struct SnmpMessage
{
    int32_t version;
    uint16_t communityLength;
    const uint8_t *community;   // borrowed: the configured text, or the receive buffer after decoding
    uint8_t pduType;
    int32_t requestId;
    int32_t errorStatus;
    int32_t errorIndex;
    int32_t varBindCount;
    SnmpVarBind varBinds[kSnmpMaxVarBinds];
};

// The request-id of the next table request; shared by every thread of the process.
extern std::atomic<int32_t> snmpRequestCounter;

// Makes the text the community of every later message that names none of its own. It is not
// copied: pass a text that lives as long as the process (a constant, or the texts of
// SnmpCommunity.h).
void snmpSetCommunity(const char *community);
const char *snmpCommunity();

// Version 0, the given community (null: the process-wide one of snmpSetCommunity), no error,
// `count` varbinds of type NULL with no storage yet. The community text is borrowed, so it must
// outlive the message. 5 when count is outside 0..20.
int snmpInitMessage(SnmpMessage *message, int count, const char *community = nullptr);

// Writes the message into buffer (at most capacity bytes) and stores the number written.
int snmpEncodeMessage(SnmpMessage *message, uint8_t *buffer, size_t capacity, size_t *length);

// Fills the message from a received datagram. The varbinds' name, octets and identifier records
// must be set up as for the request; varBindCount on entry is the number of varbinds asked for.
int snmpDecodeMessage(SnmpMessage *message, const uint8_t *buffer, size_t length);

// How long an exchange waits for its answer.
inline constexpr std::chrono::milliseconds kSnmpAnswerWait{2000};

// One request to the numeric IPv4 or IPv6 host at the "SnmpPort" setting (default 161), and its
// answer within kSnmpAnswerWait, decoded into the same message. The answer is the first GetResponse of
// the request's version and request-id; other datagrams are passed over. Each thread keeps its
// sockets to the last few hosts it asked, so repeated gets to a host reuse one local port.
int snmpExchange(SnmpMessage *message, const char *host);
