// Form posts to the loopback server three ways, in one run: through
// TWebPost, through libcurl directly, and by starting the curl program once
// per post. Prints the times and their ratios, then the time of one post as
// the body grows, which should grow linearly, then large replies: the time
// of a post against libcurl reading the same reply into memory, and the
// post's peak memory against the size of the reply, each large reply in a
// process of its own so that its peak is its own.
//
//   webpost_bench [posts]        (default 300)
#include "bench/common/child_run.h"
#include "components/webpost/WebPost.h"
#include "platform/net/transfer_bounds.h"
#include "platform/vcl/forms.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char kHost[] = "www.baidu.com";
const char kPath[] = "/cgi-bin/addurl";
const char kUrl[] = "http://www.baidu.com/cgi-bin/addurl";
const char kContentType[] = "Content-Type: application/x-www-form-urlencoded";

double Seconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

void PostWithLibcurl(const std::string& body)
{
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, kContentType);
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, kUrl);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "TWebPost");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    if (curl_easy_perform(easy) != CURLE_OK)
        std::fprintf(stderr, "libcurl post failed\n");
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* reply)
{
    static_cast<std::string*>(reply)->append(data, size * count);
    return size * count;
}

// libcurl reading the whole reply into memory, as a program would that
// keeps it; returns its size.
std::size_t ReadWithLibcurl(const std::string& body)
{
    std::string reply;
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, kContentType);
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, kUrl);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(easy) != CURLE_OK)
        std::fprintf(stderr, "libcurl read failed\n");
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return reply.size();
}

// A field of /proc/self/status, in KiB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// One large reply read once in this fresh process, by TWebPost or by
// libcurl: prints "<seconds> <idle KiB> <peak KiB>", the idle memory taken
// just before the read.
int ReadLargeReply(bool byPost, std::size_t size)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The 400 MB reply is larger than the bound a reply is held to in use.
    TransferBounds bounds;
    bounds.maxBodyBytes = std::size_t{1} << 30;
    SetTransferBounds(bounds);

    testsupport::LoopbackServer server;
    testsupport::ProxyRoute route(server);
    TWebPost post(nullptr);
    post.SetServer(kHost);
    post.SetAction(kPath);
    TWebPostItem* item = post.Items()->Add();
    item->SetName("q");
    item->SetValue("1");
    const std::string body = "q=1";
    // A small reply first, so that what a read loads is loaded.
    server.SetReply(testsupport::Reply::Ok("ok"));
    bool ok = byPost ? post.Post() : ReadWithLibcurl(body) == 2;
    server.SetReply(testsupport::Reply::Large(size));

    const long idleKb = StatusKb("VmRSS:");
    const double time = Seconds([&] { ok = (byPost ? post.Post() : ReadWithLibcurl(body) == size) && ok; });
    std::printf("%f %ld %ld\n", time, idleKb, StatusKb("VmHWM:"));
    curl_global_cleanup();
    return ok ? 0 : 1;
}

void PostWithCurlProgram(const std::string& body)
{
    const std::string data = body;
    std::vector<std::string> args = {"curl", "-s", "-o", "/dev/null", "-A", "TWebPost", "-H", kContentType,
                                     "--data-binary", data, kUrl};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start curl\n");
        return;
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Child runs: "--post=<bytes>" or "--libcurl=<bytes>".
    for (const char* mode : {"--post=", "--libcurl="}) {
        if (argc > 1 && std::strncmp(argv[1], mode, std::strlen(mode)) == 0)
            return ReadLargeReply(mode[2] == 'p', std::strtoull(argv[1] + std::strlen(mode), nullptr, 10));
    }
    const int posts = argc > 1 ? std::atoi(argv[1]) : 300;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    curl_global_init(CURL_GLOBAL_DEFAULT);

    testsupport::LoopbackServer server;
    server.SetReply(testsupport::Reply::Ok(testsupport::PatternBytes(6000)));
    testsupport::ProxyRoute route(server);

    TWebPost post(nullptr);
    post.SetServer(kHost);
    post.SetAction(kPath);
    const char* fields[][2] = {{"title", "My site"}, {"url", "http://www.example.cn/"}, {"email", "a@b.cn"},
                               {"desc", "a site about things"}};
    for (const auto& field : fields) {
        TWebPostItem* item = post.Items()->Add();
        item->SetName(field[0]);
        item->SetValue(field[1]);
    }
    const std::string body = "title=My+site&url=http://www.example.cn/&email=a@b.cn&desc=a+site+about+things";

    // Alternating rounds, so that load from elsewhere on the machine falls
    // on both ways alike; one warm-up post each first.
    constexpr int kRounds = 10;
    int failures = post.Post() ? 0 : 1;
    PostWithLibcurl(body);
    double webPost = 0;
    double libcurl = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int count = posts / kRounds + (round < posts % kRounds ? 1 : 0);
        webPost += Seconds([&] {
            for (int i = 0; i < count; ++i)
                failures += post.Post() ? 0 : 1;
        });
        libcurl += Seconds([&] {
            for (int i = 0; i < count; ++i)
                PostWithLibcurl(body);
        });
    }
    const double program = Seconds([&] {
        for (int i = 0; i < posts; ++i)
            PostWithCurlProgram(body);
    });

    std::printf("%d form posts of %zu bytes, replies of 6000 bytes, loopback\n", posts, body.size());
    std::printf("  TWebPost          %8.3f s\n", webPost);
    std::printf("  libcurl direct    %8.3f s\n", libcurl);
    std::printf("  curl program      %8.3f s\n", program);
    std::printf("  TWebPost / libcurl      %6.2fx (goal: at most 1.10x)\n", webPost / libcurl);
    std::printf("  curl program / libcurl  %6.2fx\n", program / libcurl);
    if (failures)
        std::printf("  TWebPost posts that failed: %d\n", failures);

    std::printf("one post as the body grows (linear expected):\n");
    server.SetReply(testsupport::Reply::Ok("ok"));
    post.Items()->Clear();
    TWebPostItem* big = post.Items()->Add();
    big->SetName("desc");
    for (std::size_t size : {1u << 20, 2u << 20, 4u << 20, 8u << 20}) {
        big->SetValue(String(std::string(size, ' ')));  // every byte is rewritten
        const double time = Seconds([&] { post.Post(); });
        std::printf("  %5zu KiB  %8.4f s  %8.2f ns/byte\n", size >> 10, time, time * 1e9 / static_cast<double>(size));
    }
    curl_global_cleanup();

    // Each read in a fresh process, alternating, three of each: a process
    // that has held a large reply before reuses its memory and reads the
    // next one faster, which would not be a fair comparison.
    std::printf("large replies, read by TWebPost and by libcurl into memory, median of 3 fresh processes each:\n");
    int failed = 0;
    for (const std::size_t size : {std::size_t{100000000}, std::size_t{400000000}}) {
        std::vector<double> times[2];
        long idleKb = 0;
        long peakKb = 0;
        for (int round = 0; round < 3; ++round) {
            for (int byPost = 1; byPost >= 0; --byPost) {
                const std::string argument = (byPost ? "--post=" : "--libcurl=") + std::to_string(size);
                const ChildRun run = RunChild("/proc/self/exe", argument.c_str(), true);
                double time = 0;
                long idle = 0;
                long peak = 0;
                if (!run.ok || std::sscanf(run.output.c_str(), "%lf %ld %ld", &time, &idle, &peak) != 3) {
                    ++failed;
                    continue;
                }
                times[byPost].push_back(time);
                if (byPost && peak - idle > peakKb - idleKb) {
                    idleKb = idle;
                    peakKb = peak;
                }
            }
        }
        if (times[0].empty() || times[1].empty())
            continue;
        const double postTime = Median(times[1]);
        const double libcurlTime = Median(times[0]);
        std::printf("  %3zu MB  TWebPost %6.3f s  libcurl %6.3f s  TWebPost / libcurl %5.2fx (goal: at most 2x)\n",
                    size / 1000000, postTime, libcurlTime, postTime / libcurlTime);
        std::printf("          idle %6ld KiB  peak %7ld KiB  (peak - idle) / reply %5.2fx (goal: at most 1.2x)\n",
                    idleKb, peakKb, static_cast<double>(peakKb - idleKb) * 1024.0 / static_cast<double>(size));
    }
    if (failed)
        std::printf("  reads that failed: %d\n", failed);
    return failed == 0 ? 0 : 1;
}
