/*
 * Checks a ping from its request bytes up to the worker that queues several. A scripted socket
 * fails a chosen step or answers after a set time on its own clock, so measured times are exact;
 * one test pings loopback through the system's socket instead. Tests with a record start with one
 * reference of their own and hand a second to the attempt or the worker, which has to release it
 * however the ping ends. The worker tests hold the first ping in its wait, so that the second
 * stays queued until they let go.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Runtime/Network/IcmpSocket.h"
#include "Runtime/Network/PingAttempt.h"
#include "Runtime/Network/PingRecord.h"
#include "Runtime/Network/PingWorker.h"

namespace {

// Stands in for the system: each call succeeds unless told otherwise, and
// the clock moves only when a reply "arrives".
class FakeIcmpSocket : public IcmpSocketCalls {
public:
    bool failOpen = false, failTimeout = false, failConnect = false, shortSend = false;
    ssize_t replyBytes = 64;           // -1: time-out
    std::int64_t replyAfterMs = 12;
    std::function<void()> whileWaiting;
    std::vector<std::uint8_t> sent;
    std::vector<std::uint32_t> connected;
    int opened = 0, closed = 0;
    // Only differences count: a reply that moves the clock from 5000 to 5012 is a 12 ms ping.
    std::int64_t clock = 5000;

    // A failed open is not counted, so opened and closed also agree, at 0, when there was nothing
    // to close.
    int Open() override { return failOpen ? (errno = EACCES, -1) : (++opened, 7); }
    int SetReceiveTimeout(int, int seconds) override
    {
        timeoutSeconds = seconds;
        return failTimeout ? -1 : 0;
    }
    int Connect(int, std::uint32_t address) override
    {
        connected.push_back(address);
        return failConnect ? (errno = ENETUNREACH, -1) : 0;
    }
    ssize_t Send(int, const std::uint8_t* data, std::size_t length) override
    {
        sent.assign(data, data + length);
        // The whole request is still recorded in sent; only the reported length falls one short,
        // 63 of 64.
        return shortSend ? ssize_t(length) - 1 : ssize_t(length);
    }
    ssize_t Receive(int, std::uint8_t*, std::size_t) override
    {
        // Runs inside the attempt, on the attempt's thread, after the send and before the clock
        // moves.
        if (whileWaiting)
            whileWaiting();
        // A time-out lasts as long as the caller asked for: 1 second moves the clock from 5000 to
        // 6000.
        clock += replyBytes < 0 ? timeoutSeconds * 1000 : replyAfterMs;
        if (replyBytes < 0)
            errno = EAGAIN;
        return replyBytes;
    }
    int Close(int) override { return ++closed, 0; }
    std::int64_t Now() override { return clock; }

    // Stays 0 until a time-out is requested, so a test can tell that the request was made.
    int timeoutSeconds = 0;
};

TEST(Ping, EchoRequestLayoutAndChecksum)
{
    const auto request = EchoRequest();
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(request[i], 0) << "identifier and sequence";
    // The payload is 55 letters in bytes 8 to 62, and byte 63 is the closing zero, which makes 64
    // bytes with the header.
    for (int i = 8; i < 63; ++i)
        EXPECT_EQ(request[i], 'X');
    EXPECT_EQ(request[63], 0);
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0) << "a correct checksum sums to zero";
    const std::uint8_t example[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};  // RFC 1071's example
    // The words 0001, F203, F4F5 and F6F7 add up to 2DDF0; folding the carry gives DDF0 + 2 =
    // DDF2, and the checksum is its complement. The cast is needed because ~ works on an int and
    // would set the upper bits too.
    EXPECT_EQ(InternetChecksum(example, sizeof example), std::uint16_t(~0xDDF2));
}

TEST(Ping, EveryEndingMarksTheRecordDone)
{
    // Each row breaks at most one thing, and -1 is the time expected of a ping that got no usable
    // reply.
    struct Case {
        const char* name;
        const char* address;
        std::function<void(FakeIcmpSocket&)> arrange;
        int expectedTime;
    };
    const Case cases[] = {
        {"reply after 12 ms", "127.0.0.1", [](FakeIcmpSocket&) {}, 12},
        {"time-out", "10.9.9.9", [](FakeIcmpSocket& s) { s.replyBytes = -1; }, -1},
        {"zero-byte reply", "127.0.0.1", [](FakeIcmpSocket& s) { s.replyBytes = 0; }, -1},
        {"no socket", "127.0.0.1", [](FakeIcmpSocket& s) { s.failOpen = true; }, -1},
        {"no time-out", "127.0.0.1", [](FakeIcmpSocket& s) { s.failTimeout = true; }, -1},
        {"connect fails", "127.0.0.1", [](FakeIcmpSocket& s) { s.failConnect = true; }, -1},
        {"short send", "127.0.0.1", [](FakeIcmpSocket& s) { s.shortSend = true; }, -1},
        {"empty address", "", [](FakeIcmpSocket&) {}, -1},
        {"not an address", "host.example", [](FakeIcmpSocket&) {}, -1},
    };
    for (const Case& c : cases) {
        FakeIcmpSocket socket;
        c.arrange(socket);
        PingRecord* record = PingRecord::Create(c.address);
        record->Retain();  // the worker's reference
        RunPingAttempt(*record, socket);
        EXPECT_TRUE(record->IsDone()) << c.name;
        EXPECT_EQ(record->GetTime(), c.expectedTime) << c.name;
        // Only the creator's reference is left, so the attempt released its own exactly once, on
        // the early exits too.
        EXPECT_EQ(record->GetReferenceCount(), 1) << c.name;
        EXPECT_EQ(socket.closed, socket.opened) << c.name << ": every socket opened is closed";
        // Selects the rows whose request went out in full and was then answered or timed out. The
        // zero-byte row is left out, as its time is -1 and its replyBytes is 0.
        if (c.expectedTime >= 0 || socket.replyBytes < 0) {
            EXPECT_EQ(socket.timeoutSeconds, 1) << c.name;
            EXPECT_EQ(socket.sent.size(), 64u) << c.name;
        }
        record->Release();
    }
}

TEST(Ping, RecordOutlivesItsCreatorWhileTheWorkerRuns)
{
    FakeIcmpSocket socket;
    PingRecord* record = PingRecord::Create("127.0.0.1");
    record->Retain();
    std::vector<int> counts;
    // Called from within RunPingAttempt. The count is 2 on entry and 1 after the creator lets go,
    // so the attempt finishes on the last reference and the record must not be touched once it
    // returns.
    socket.whileWaiting = [&] {
        counts.push_back(record->GetReferenceCount());
        record->Release();  // the script's object is finalized meanwhile
        counts.push_back(record->GetReferenceCount());
    };
    RunPingAttempt(*record, socket);  // releases the last reference: freed (ASan would see a leak or a misuse)
    EXPECT_EQ(counts, (std::vector<int>{2, 1}));
}

// The worker writes while the main thread polls; run under ThreadSanitizer.
TEST(Ping, MainThreadPollsWhileTheWorkerRuns)
{
    FakeIcmpSocket socket;
    PingRecord* record = PingRecord::Create("127.0.0.1");
    record->Retain();
    std::thread worker([&] { RunPingAttempt(*record, socket); });
    int polls = 0;
    // The cap ends the polling even if the record is never marked done. The loop may also stop
    // before the ping ends, so the results are checked after the join.
    while (!record->IsDone() && polls < 1000000) {
        // The values are dropped on purpose: the reads themselves are what must not race with the
        // worker's writes.
        record->GetTime();
        record->GetAddress();
        ++polls;
    }
    worker.join();
    EXPECT_TRUE(record->IsDone());
    EXPECT_EQ(record->GetTime(), 12);
    record->Release();
}

TEST(Ping, RealPingOfLoopback)
{
    // Opened first on its own, so that a system which allows no ICMP socket is reported as such
    // and not as a failed ping.
    SystemIcmpSocket probe;
    const int fd = probe.Open();
    ASSERT_GE(fd, 0) << "neither an ICMP datagram socket nor a raw one (the tests run as root, as CI does): "
                     << std::strerror(errno);
    probe.Close(fd);
    SystemIcmpSocket socket;
    PingRecord* record = PingRecord::Create("127.0.0.1");
    record->Retain();
    RunPingAttempt(*record, socket);
    EXPECT_TRUE(record->IsDone());
    // Loopback can answer within the same millisecond, so 0 is a valid time; a failed ping gives
    // -1.
    EXPECT_GE(record->GetTime(), 0);
    record->Release();
}

// The first ping holds the worker until the test lets it go, so the pings
// made after it meet a busy worker.
struct HeldWorker {
    // Members are destroyed in reverse order, so the worker goes before the socket and the flag
    // that its thread uses.
    FakeIcmpSocket socket;
    std::atomic<bool> release{false};
    PingWorker worker;

    HeldWorker()
    {
        socket.whileWaiting = [this] {
            // Connect has recorded one address during the first ping and two during the second, so
            // only the first one spins here.
            if (socket.connected.size() == 1)
                while (!release.load())
                    std::this_thread::yield();
        };
        worker.SetSocketCalls(&socket);
    }
};

TEST(PingWorker, PingsMadeInOneFrameRunOneAfterTheOtherInCreationOrder)
{
    HeldWorker held;
    PingRecord* first = PingRecord::Create("127.0.0.1");
    PingRecord* second = PingRecord::Create("127.0.0.2");
    held.worker.Add(*first);
    held.worker.Add(*second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(second->GetReferenceCount(), 2);
    EXPECT_EQ(held.worker.GetQueuedCount(), 1u) << "the second waits for the first";
    // Has to come before Shutdown, which waits for the worker: the first ping would otherwise spin
    // for ever.
    held.release = true;
    // Frames until the second has run, however slowly the threads start.
    for (int frame = 0; frame < 10000 && !second->IsDone(); ++frame) {
        held.worker.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Once the worker is joined, the plain vector of addresses and the reference counts can be
    // read without a race.
    held.worker.Shutdown();
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(held.socket.connected, (std::vector<std::uint32_t>{inet_addr("127.0.0.1"), inet_addr("127.0.0.2")}));
    EXPECT_EQ(first->GetReferenceCount(), 1) << "the worker's references are released";
    EXPECT_EQ(second->GetReferenceCount(), 1);
    first->Release();
    second->Release();
}

TEST(PingWorker, ShutdownReleasesWaitingPingsAndJoinsTheWorker)
{
    HeldWorker held;
    PingRecord* running = PingRecord::Create("127.0.0.1");
    PingRecord* waiting = PingRecord::Create("127.0.0.1");
    held.worker.Add(*running);
    held.worker.Add(*waiting);
    // Lets the running ping finish during the shutdown, while the waiting one has had no Update
    // that could start it.
    held.release = true;
    held.worker.Shutdown();
    EXPECT_FALSE(held.worker.IsRunning());
    EXPECT_EQ(held.worker.GetQueuedCount(), 0u);
    EXPECT_TRUE(running->IsDone());
    EXPECT_FALSE(waiting->IsDone()) << "a ping that never started is let go, not run";
    EXPECT_EQ(running->GetReferenceCount(), 1);
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    running->Release();
    waiting->Release();
}

}  // namespace
