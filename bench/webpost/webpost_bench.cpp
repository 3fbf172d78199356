// Form posts to the loopback server three ways, in one run: through
// TWebPost, through libcurl directly, and by starting the curl program once
// per post. Prints the times and their ratios, then the time of one post as
// the body grows, which should grow linearly.
//
//   webpost_bench [posts]        (default 300)
#include "components/webpost/WebPost.h"
#include "platform/vcl/forms.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    return 0;
}
