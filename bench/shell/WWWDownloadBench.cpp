// A 64 MiB download from the loopback server, with and without an announced
// length: through iPhoneWWW (its growing buffer, progress figures and the
// web-stream check), through a URL connection whose delegate only appends,
// and through libcurl's easy interface into a buffer allocated beforehand.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "bench/support/BenchRatios.h"
#include "tests/support/LoopbackHttpServer.h"

namespace
{
using quorva::testing::LoopbackHttpServer;

// 67,108,864 bytes, which still fits the int that BM_iPhoneWWW compares sizes in. The chunk size
// divides it evenly into 1,024 chunks.
constexpr std::size_t kBodySize = 64u << 20;
constexpr std::size_t kChunkSize = 64u << 10;

// One server for the whole run: "/sized" with a Content-Length, "/chunked" without.
LoopbackHttpServer& Server()
{
    // The lambda runs on the first call only, and later calls return the same server. It is
    // allocated with new and not deleted, so it serves until the process ends. Both routes are
    // added before start().
    static LoopbackHttpServer* server = [] {
        auto* started = new LoopbackHttpServer();
        const std::string body(kBodySize, 'q');
        // A type the server does not compress, so the same bytes cross the socket.
        LoopbackHttpServer::Reply sized = LoopbackHttpServer::Reply::withBody(body);
        sized.contentType = "application/octet-stream";
        started->route("GET", "/sized", sized);
        LoopbackHttpServer::Reply chunked;
        chunked.contentType = "application/octet-stream";
        for (std::size_t at = 0; at < kBodySize; at += kChunkSize)
            chunked.chunks.push_back(body.substr(at, kChunkSize));
        started->route("GET", "/chunked", chunked);
        started->start();
        return started;
    }();
    return *server;
}

// Turns the benchmark's argument into a route: 1 gives "/sized" and 0 gives "/chunked".
const char* PathOf(const benchmark::State& state)
{
    return state.range(0) != 0 ? "/sized" : "/chunked";
}

void BM_iPhoneWWW(benchmark::State& state)
{
    const std::string url = Server().url(PathOf(state));
    // Installed and uninstalled once around the whole loop, so neither step is part of the
    // measured time.
    InstalliPhoneDownloads();
    for (auto _ : state)
    {
        WWW* www = CreatePlatformWWW(url, nullptr, -1, WWWHeaders(), false, 0);
        // Balanced by the Release at the end of the iteration. A failed check does not leave the
        // loop early, so the reference is given back in that case too.
        www->Retain();
        www->BlockUntilDone();
        if (www->GetError() != nullptr || www->GetSize() != static_cast<int>(kBodySize))
            state.SkipWithError("the download did not arrive whole");
        www->Release();
    }
    UninstalliPhoneDownloads();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodySize));
}

// Collects the body in a vector that starts empty, so the cost of regrowing it as chunks arrive
// belongs to the measurement.
class AppendingDelegate final : public foundation::URLConnectionDelegate
{
public:
    void connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& chunk) override
    {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    void connectionDidFinishLoading(foundation::URLConnection&) override { done = true; }
    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError&) override
    {
        // A failure has to end the wait as well, or runUntil would never see its condition become
        // true. The size check after the wait then reports the short body.
        done = true;
    }

    std::vector<std::uint8_t> body;
    bool done = false;
};

void BM_URLConnection(benchmark::State& state)
{
    const std::string url = Server().url(PathOf(state));
    for (auto _ : state)
    {
        // A new delegate for each download starts with an empty body and done unset. The local
        // shared pointer keeps it alive while the run loop's condition reads it.
        auto delegate = std::make_shared<AppendingDelegate>();
        foundation::URLConnection::create(foundation::URLRequest(url), delegate);
        foundation::RunLoop::main().runUntil([&] { return delegate->done; });
        if (delegate->body.size() != kBodySize)
            state.SkipWithError("the download did not arrive whole");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodySize));
}

// The storage is allocated and zeroed once, and bytes.size() stays the capacity throughout. The
// separate size field says how much of it the current transfer has filled.
struct PreallocatedBuffer
{
    std::vector<char> bytes = std::vector<char>(kBodySize);
    std::size_t size = 0;
};

// libcurl aborts a transfer when the callback returns a count other than the one it was given.
// Returning 0 for data that would run past the buffer therefore turns an overlong body into an
// error from curl_easy_perform.
std::size_t WriteInto(char* bytes, std::size_t size, std::size_t count, void* context)
{
    auto* buffer = static_cast<PreallocatedBuffer*>(context);
    const std::size_t length = size * count;
    if (buffer->size + length > buffer->bytes.size())
        return 0;
    std::memcpy(buffer->bytes.data() + buffer->size, bytes, length);
    buffer->size += length;
    return length;
}

void BM_CurlEasy(benchmark::State& state)
{
    const std::string url = Server().url(PathOf(state));
    PreallocatedBuffer buffer;
    // One handle serves all iterations, which lets libcurl reuse its connection where the server
    // keeps it open.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteInto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    for (auto _ : state)
    {
        // Rewinds the buffer. Without this the second download would find it full, and WriteInto
        // would refuse its first bytes.
        buffer.size = 0;
        if (curl_easy_perform(curl) != CURLE_OK || buffer.size != kBodySize)
            state.SkipWithError("the download did not arrive whole");
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodySize));
}

// Argument 1: with a Content-Length; 0: chunked, without one.
BENCHMARK(BM_iPhoneWWW)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time includes waiting for the socket, which the CPU time of the benchmark's thread would
// leave out.
BENCHMARK(BM_URLConnection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlEasy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// BM_URLConnection is the baseline of the first pair and the measured side of the second, so the
// two ratios form a chain down to plain libcurl.
const bool kRatios = RegisterBenchRatio("BM_iPhoneWWW", "BM_URLConnection") &&
                     RegisterBenchRatio("BM_URLConnection", "BM_CurlEasy");
} // namespace
