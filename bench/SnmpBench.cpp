// One-identifier get round trips of the engine and of net-snmp (snmp_synch_response) against the
// same local snmpd, taking turns in blocks; and the encode+decode of the 49-byte ActiveIF GetRequest.
#include "SnmpEngine.h"
#include "SnmpPeers.h"
#include "SnmpTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace {

// Counted by the replaced operator new below, on whatever thread it runs; encodeDecode takes the
// difference across its loop.
std::atomic<size_t> allocations{0};
// Set in main once snmpd runs, before a NetSnmpClient is made.
quint16 agentPort = 0;

uint16_t activeIF[14] = {1, 3, 6, 1, 4, 1, 9417, 2, 4, 4, 1240, 1, 2, 0};

// One get of the ActiveIF integer through the engine; false without an answer.
bool engineGet()
{
    QnOID row{2, 0, {14, 14, activeIF}};
    QnTableColumn column{"ActiveIF", columnToInteger};
    const QnTableDesc desc{&row, 1, &column};
    bool failed = false;
    const auto result = snmpGetTable(&desc, "127.0.0.1", &failed, nullptr, nullptr);
    benchmark::DoNotOptimize(result);
    // Both are checked, so a get that yields a table but raises the failure flag still counts as
    // unanswered.
    return result && !failed;
}

// The same get through net-snmp's synchronous API on one open session.
class NetSnmpClient
{
public:
    NetSnmpClient()
    {
        netsnmp_session settings;
        snmp_sess_init(&settings);
        peer = "udp:127.0.0.1:" + std::to_string(agentPort);
        settings.peername = const_cast<char *>(peer.c_str());
        // Version 1 and this community have to suit the agent. The length is given apart from the
        // text: eight letters, without the closing zero.
        settings.version = SNMP_VERSION_1;
        settings.community = reinterpret_cast<u_char *>(const_cast<char *>("moorland"));
        settings.community_len = 8;
        // With no retries a lost reply fails the get after the timeout, 2,000,000 microseconds or
        // 2 s, instead of hiding a resend in the measured time.
        settings.retries = 0;
        settings.timeout = 2000000;
        session = snmp_open(&settings);
        // Copied one by one because net-snmp's oid elements are wider than the 16-bit ones of
        // activeIF.
        for (int i = 0; i < 14; ++i)
            name[i] = activeIF[i];
    }
    ~NetSnmpClient()
    {
        if (session)
            snmp_close(session);
    }
    bool get()
    {
        if (!session)
            return false;
        netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GET);
        snmp_add_null_var(pdu, name, 14);
        netsnmp_pdu *response = nullptr;
        // This call takes over the request PDU, sent or not, so only the response is freed here.
        const int status = snmp_synch_response(session, pdu, &response);
        // STAT_SUCCESS says only that a reply came; the agent's own refusal, such as an unknown
        // name, is in errstat.
        const bool ok = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR;
        if (ok)
            benchmark::DoNotOptimize(response->variables->val.integer);
        if (response)
            snmp_free_pdu(response);
        return ok;
    }

private:
    std::string peer;
    netsnmp_session *session = nullptr;
    oid name[14];
};

// Nanoseconds per get over `count` gets; 0 when one had no answer.
template <typename Get>
double timeGets(int count, Get get)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        if (!get())
            return 0;
    // For example, 400 gets in 20 ms give 20,000,000 / 400 = 50,000 ns each.
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

// Sorts its own copy, so the caller's block order stays. The vector must not be empty; of 21
// values it returns index 10, the middle one, and of an even number the upper of the two middle
// ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two clients take turns in blocks of gets against the same snmpd, so a change in the
// machine's load falls on both alike; the ratio is the median of the blocks' ratios.
void compareRoundTrips()
{
    constexpr int kBlocks = 21;
    constexpr int kGetsPerBlock = 400;
    NetSnmpClient netSnmp;
    // One warm-up block each: sockets made, caches filled.
    timeGets(kGetsPerBlock, engineGet);
    timeGets(kGetsPerBlock, [&] { return netSnmp.get(); });
    std::vector<double> engine, peer, ratios;
    for (int block = 0; block < kBlocks; ++block) {
        // Swapping who goes first keeps a steady drift in load from favouring one client: of the
        // 21 blocks the engine leads in 11 and follows in 10.
        const bool engineFirst = block % 2 == 0;
        double e = 0, p = 0;
        if (engineFirst)
            e = timeGets(kGetsPerBlock, engineGet);
        p = timeGets(kGetsPerBlock, [&] { return netSnmp.get(); });
        if (!engineFirst)
            e = timeGets(kGetsPerBlock, engineGet);
        // A 0 from timeGets marks an unanswered get. One such block ends the comparison, since its
        // ratio would be meaningless or a division by zero.
        if (e <= 0 || p <= 0) {
            std::printf("get round trip: no reply from snmpd\n");
            return;
        }
        engine.push_back(e);
        peer.push_back(p);
        // Engine over net-snmp within one block, so below 1 the engine is faster: 40,000 ns
        // against 50,000 ns gives 0.8.
        ratios.push_back(e / p);
    }
    std::printf("get round trip, median of %d interleaved blocks of %d: engine %.1f us, net-snmp %.1f us\n",
                kBlocks, kGetsPerBlock, median(engine) / 1000, median(peer) / 1000);
    // This need not equal the quotient of the two medians printed above, which may come from
    // different blocks.
    std::printf("get round trip, engine / net-snmp: %.2f (goal: at most 0.9)\n", median(ratios));
}

void encodeDecode(benchmark::State &state)
{
    // The community is part of the encoded message, so one of another length would fail the check
    // for 49 bytes below.
    snmpSetCommunity("moorland");
    SnmpObjectId id{14, 14, activeIF};
    // Decoding gets storage of its own, so it does not write into activeIF, which the gets use
    // too.
    uint16_t replyName[14];
    SnmpObjectId replyId{14, 14, replyName};
    uint8_t area[kSnmpValueAreaSize];
    SnmpOctets octets{uint16_t(kSnmpValueAreaSize), uint16_t(kSnmpValueAreaSize), area};
    uint8_t buffer[kSnmpBufferSize];
    // Read after the buffers are set up, so that only what happens from the loop on is counted.
    const size_t before = allocations.load();
    for (auto _ : state) {
        SnmpMessage message;
        snmpInitMessage(&message, 1);
        message.varBinds[0].name = &id;
        size_t length = 0;
        snmpEncodeMessage(&message, buffer, sizeof buffer, &length);
        // The encoded request is decoded again as if it had been received, with the same message
        // struct now pointing at the reply storage.
        message.varBinds[0].name = &replyId;
        message.varBinds[0].octets = &octets;
        // Set anew each round, so that no length left by an earlier decode carries over.
        replyId.length = 14;
        const int result = snmpDecodeMessage(&message, buffer, length);
        benchmark::DoNotOptimize(result);
        if (length != 49 || result != SnmpResultOk) {
            state.SkipWithError("unexpected message");
            break;
        }
    }
    // The total over all iterations, not per iteration: a single allocation in the whole loop
    // already shows as 1.
    state.counters["heap_allocations"] = double(allocations.load() - before);
}

BENCHMARK(encodeDecode)->Name("snmp/encode_decode_49_bytes");

// Keeps each run's time so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The median (or single) time of the benchmark whose name starts with the prefix; 0 when it
    // did not run.
    double time(const std::string &prefix) const
    {
        double single = 0;
        for (const auto &[name, value] : nanoseconds) {
            if (name.rfind(prefix, 0) != 0)
                continue;
            // With --benchmark_repetitions the names end in "_mean", "_median" and so on, and the
            // median wins at once; otherwise the last match is returned. The size check keeps the
            // subtraction from wrapping round.
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_median") == 0)
                return value;
            single = value;
        }
        return single;
    }
    std::map<std::string, double> nanoseconds;
};

}   // namespace

// Replaces the global operator for the whole program, so allocations by C++ libraries count as
// well, but direct malloc calls do not.
void *operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so at least one byte
    // is asked for.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Has to match the malloc in operator new above, as does the sized form below.
void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir state;
    qputenv("MIBS", "");
    // The net-snmp variables are set before init_snmp, which reads its configuration; the
    // temporary folder keeps the machine's own configuration and state out of the run.
    qputenv("SNMPCONFPATH", state.path().toLocal8Bit());
    qputenv("SNMP_PERSISTENT_DIR", state.path().toLocal8Bit());
    Snmpd agent;
    if (!agent.start()) {
        std::fprintf(stderr, "snmpd did not start:\n%s\n", agent.log().toLocal8Bit().constData());
        return 1;
    }
    agentPort = agent.port();
    qputenv("QN_SNMP_PORT", QByteArray::number(agentPort));
    init_snmp("qn_bench_snmp");

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    compareRoundTrips();
    // The name must stay the one given at registration. It yields 0, and no line is printed, when
    // the benchmark failed or was filtered out.
    if (const double codec = reporter.time("snmp/encode_decode_49_bytes"); codec > 0)
        std::printf(
            "encode+decode of the 49-byte message: %.0f ns (goal: under 1000 ns, no heap allocation)\n",
            codec);
    snmp_shutdown("qn_bench_snmp");
    return 0;
}
