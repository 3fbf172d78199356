// How the reply comes back into Response and out into the file.
#include "post_fixture.h"

#include "tests/support/badly_framed_replies.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/transfer_bounds_scope.h"

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;

using testsupport::PatternBytes;
using testsupport::Reply;

namespace {

// Uses the shared fixture unchanged.
class ReplyTest : public PostTest {};

TEST_F(ReplyTest, WholeReplyIsKeptByteForByte)
{
    struct Case {
        const char* name;
        Reply reply;
        std::string body;
    };
    // The length is given explicitly, so the embedded zero bytes stay in the string.
    const std::string zeros("a\0b\0\0c\r\n\0", 9);
    // The cases 4096, 8192 and 8193 sit at exactly one block, two blocks and one byte past two.
    // The block size of 4096 is the one the broken-reply test keeps.
    const Case cases[] = {
        {"0 bytes", Reply::Ok(""), ""},
        {"100 bytes", Reply::Ok(PatternBytes(100)), PatternBytes(100)},
        {"4096 bytes", Reply::Ok(PatternBytes(4096)), PatternBytes(4096)},
        {"8192 bytes", Reply::Ok(PatternBytes(8192)), PatternBytes(8192)},
        {"8193 bytes", Reply::Ok(PatternBytes(8193)), PatternBytes(8193)},
        {"zero bytes inside", Reply::Ok(zeros), zeros},
        {"chunked", Reply::Chunked({PatternBytes(3000), PatternBytes(3000), "end"}), PatternBytes(3000) + PatternBytes(3000) + "end"},
        {"404", Reply::Status(404, "<h1>Not Found</h1>"), "<h1>Not Found</h1>"},
        {"500", Reply::Status(500, "<h1>Error</h1>"), "<h1>Error</h1>"},
        {"slow drip", Reply::SlowDrip(PatternBytes(6000), 2000, std::chrono::milliseconds(20)), PatternBytes(6000)},
    };
    BindOnError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reply is queued just before its own post, and one poster serves every case.
        server.QueueReply(c.reply);
        EXPECT_TRUE(post->Post());
        EXPECT_EQ(SavedResponse(), c.body);
    }
    // Checked after all cases; even the 404 and 500 replies count as successes.
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ReplyTest, BrokenReplyFailsSilentlyKeepingWhatWasRead)
{
    struct Case {
        const char* name;
        Reply reply;
        std::string kept;
    };
    const std::string part = PatternBytes(5000);
    const Case cases[] = {
        {"broken within the first block", Reply::BrokenOff("<html>", 1000), ""},
        {"broken after one full block", Reply::BrokenOff(part, 10000), part.substr(0, 4096)},
    };
    // The outcome is the same with and without a handler: no report and no dialog either way.
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "OnError bound" : "OnError unbound");
        if (bound)
            BindOnError();
        else
            post->SetOnError({});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            server.QueueReply(c.reply);
            EXPECT_FALSE(post->Post());
            EXPECT_EQ(SavedResponse(), c.kept);
        }
    }
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ReplyTest, ReplyWithoutEndOrThatDripsFailsLikeABrokenOne)
{
    // The bounds scaled down from 256 MiB and 5 minutes.
    constexpr std::size_t kBound = 64 * 1024;
    // Limits each transfer to 64 KiB and 1 s for as long as this scope lives.
    testsupport::TransferBoundsScope bounds(kBound, 1s);
    struct Case {
        const char* name;
        Reply reply;
        std::string kept;
    };
    const Case cases[] = {
        {"endless body", Reply::Endless(), PatternBytes(kBound)},
        {"a byte every 20 ms", Reply::SlowDrip(PatternBytes(5000), 1, 20ms), ""},
    };
    BindOnError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        EXPECT_FALSE(post->Post());
        EXPECT_EQ(SavedResponse(), c.kept);
    }
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ReplyTest, BadlyFramedReplyFailsLikeABrokenOne)
{
    // Not a reply read to its end: false, nothing reported, nothing kept.
    BindOnError();
    for (const testsupport::BadlyFramedReply& c : testsupport::BadlyFramedReplies()) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        EXPECT_FALSE(post->Post());
        // Whatever part of the reply was read, nothing is kept.
        EXPECT_EQ(SavedResponse(), "");
    }
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ReplyTest, TotalTimeLeavesOutTheMessageLoopsTime)
{
    // The user's own work in the message loop before the first read (1.2 s)
    // is not the transfer's time, bounded to 1 s here.
    testsupport::TransferBoundsScope bounds(std::size_t{4} << 20, 1s);
    const std::size_t size = std::size_t{1} << 20;
    server.QueueReply(Reply::Large(size));
    // The zero-delay timer runs inside the message loop during the post and blocks it for 1.2 s.
    // That exceeds the 1 s bound, yet the post must still succeed.
    QTimer::singleShot(0, [] { std::this_thread::sleep_for(1200ms); });
    BindOnError();
    EXPECT_TRUE(post->Post());
    // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing both megabyte strings.
    EXPECT_TRUE(SavedResponse() == PatternBytes(size));
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(ReplyTest, EachPostStartsWithAnEmptyResponse)
{
    server.QueueReply(Reply::Ok("first reply"));
    ASSERT_TRUE(post->Post());
    // The second post is refused, and the first reply must not survive into its Response.
    testsupport::ProxyRoute refused(testsupport::RefusedPort());
    BindOnError();
    EXPECT_FALSE(post->Post());
    EXPECT_EQ(SavedResponse(), "");
}

TEST_F(ReplyTest, SaveToFileWritesTheSameBytesEachTime)
{
    // The length of 15 keeps the zero byte, and the mixed line breaks show no newline translation
    // happens.
    const std::string reply("line\r\nline\n\0end", 15);
    server.QueueReply(Reply::Ok(reply));
    ASSERT_TRUE(post->Post());
    EXPECT_EQ(SavedResponse(), reply);
    EXPECT_EQ(SavedResponse(), reply);
}

TEST_F(ReplyTest, SaveToFileReplacesAnExistingFile)
{
    const std::string path = (folder / "reply.htm").string();
    // The existing file is longer than the reply, so leftover bytes would show if it were only
    // overwritten.
    std::ofstream(path) << std::string(10000, 'x');
    server.QueueReply(Reply::Ok("short"));
    ASSERT_TRUE(post->Post());
    EXPECT_EQ(SavedResponse(), "short");
}

TEST_F(ReplyTest, SaveToFileThatCannotBeCreated)
{
    // One path is the folder itself and one lies in a folder that does not exist; neither can be
    // created as a file.
    const std::string cases[] = {
        folder.string(),                          // a folder
        (folder / "missing" / "reply.htm").string(),  // a folder that does not exist
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        try {
            post->SaveToFile(String(name));
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError&) {
            ADD_FAILURE() << "EInOutError instead of Exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String("Cannot create file"));
        }
    }
}

TEST_F(ReplyTest, SaveToFileOnAFullDiskRaisesInOutErrorAndKeepsTheOldFile)
{
    const std::filesystem::path disk = folder / "disk";
    std::filesystem::create_directory(disk);
    // Skips the test where the small file system cannot be mounted.
    testsupport::SmallTmpfs tmpfs(disk.string(), 4 * 4096, 16);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << tmpfs.Why();
    const std::string path = (disk / "baidu.htm").string();
    std::ofstream(path) << "the earlier reply";
    // Fills the remaining blocks, so the 10000-byte save cannot fit.
    tmpfs.FillBlocks("filler");

    server.QueueReply(Reply::Ok(PatternBytes(10000)));
    ASSERT_TRUE(post->Post());
    try {
        post->SaveToFile(String(path));
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 112);
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier reply");
    // Exactly two entries must remain, so the failed save leaves no extra file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), {}), 2) << "a temporary file left behind";
}

TEST_F(ReplyTest, SaveToFileReplacesAPlantedLinkAndLeavesItsTargetAlone)
{
    const std::filesystem::path victim = folder / "victim";
    std::ofstream(victim) << "the victim's own";
    // reply.htm starts as a link to another file. After the save it must be a regular file, and
    // the link's target must be unchanged.
    std::filesystem::create_symlink(victim, folder / "reply.htm");
    server.QueueReply(Reply::Ok("reply"));
    ASSERT_TRUE(post->Post());
    EXPECT_EQ(SavedResponse(), "reply");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "reply.htm")));
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the victim's own");
}

} // namespace
