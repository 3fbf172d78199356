#include "components/justone/JustOne.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/sysutils.h"
#include "platform/win/mutex.h"
#include "tests/justone/marker_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// The main window's side of the guard's event.
struct Recorder {
    int calls = 0;
    TObject* sender = nullptr;
    std::optional<bool> setTerminate;  // what the handler makes of Terminate

    void Exist(TObject* Sender)
    {
        ++calls;
        sender = Sender;
        if (setTerminate)
            static_cast<TXJustOne*>(Sender)->SetTerminate(*setTerminate);
    }
};

class JustOneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application->Initialize(); }

    // Each test gets an application object of its own, so that a quit
    // request of one test is not seen by the next.
    void SetUp() override
    {
        saved_ = Application;
        Application = new TApplication(nullptr);
        name_ = ExtractFileName(Application->ExeName()).bytes();
    }

    void TearDown() override
    {
        root_.reset();
        delete Application;
        Application = saved_;
    }

    // Reads a layout holding the guard, as the main window's creation does.
    TXJustOne* Load(bool terminate, bool withHandler)
    {
        std::string text = "object Root: TComponent\n"
                           "  object XJustOne1: TXJustOne\n"
                           "    Terminate = ";
        text += terminate ? "True\n" : "False\n";
        if (withHandler)
            text += "    AlreadyExist = Exist\n";
        text += "  end\nend\n";
        TPublished published;
        published.Method("Exist", &recorder_, &Recorder::Exist);
        root_ = std::make_unique<TComponent>(nullptr);
        TLayoutReader::Read(root_.get(), published, text);
        return dynamic_cast<TXJustOne*>(root_->FindComponent("XJustOne1"));
    }

    // Whether the application took a quit request once its loop ran.
    bool QuitTaken()
    {
        Application->ProcessMessages();
        return Application->Terminated();
    }

    // Creates the name as another copy would; the handle stays open only when asked for.
    DWORD CreateOther(HANDLE* handle = nullptr)
    {
        const HANDLE h = CreateMutexA(nullptr, FALSE, name_.c_str());
        const DWORD error = GetLastError();
        EXPECT_NE(h, 0u);
        if (handle)
            *handle = h;
        else
            CloseHandle(h);
        return error;
    }

    MarkerPlace markers_;
    Recorder recorder_;
    std::unique_ptr<TComponent> root_;
    std::string name_;

private:
    TApplication* saved_ = nullptr;
};

TEST_F(JustOneTest, ConstructorSetsTerminate)
{
    TXJustOne guard(nullptr);
    EXPECT_TRUE(guard.Terminate());
    EXPECT_FALSE(guard.AlreadyExist());
}

TEST_F(JustOneTest, FirstCopyHoldsTheNameUntilItIsDestroyed)
{
    ASSERT_NE(Load(true, true), nullptr);
    EXPECT_EQ(recorder_.calls, 0);
    EXPECT_FALSE(QuitTaken());
    EXPECT_EQ(CreateOther(), ERROR_ALREADY_EXISTS);  // named after the executable's file name

    root_.reset();
    HANDLE h;
    EXPECT_EQ(CreateOther(&h), 0u);
    CloseHandle(h);
}

TEST_F(JustOneTest, SecondCopyActsByHandlerAndTerminate)
{
    struct Case {
        const char* what;
        bool terminate;
        bool withHandler;
        std::optional<bool> handlerSets;
        bool quit;
    };
    const Case cases[] = {
        {"no handler, Terminate True", true, false, {}, true},
        {"no handler, Terminate False", false, false, {}, false},
        {"handler, Terminate True", true, true, {}, true},
        {"handler, Terminate False", false, true, {}, false},
        {"handler sets Terminate True", false, true, true, true},
        {"handler sets Terminate False", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete Application;
        Application = new TApplication(nullptr);
        recorder_ = Recorder();
        recorder_.setTerminate = c.handlerSets;
        HANDLE other;
        CreateOther(&other);

        TXJustOne* guard = Load(c.terminate, c.withHandler);
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(recorder_.calls, c.withHandler ? 1 : 0);
        if (c.withHandler) {
            EXPECT_EQ(recorder_.sender, guard);
        }
        EXPECT_FALSE(Application->Terminated());  // only a request, taken by the loop
        EXPECT_EQ(QuitTaken(), c.quit);

        root_.reset();
        CloseHandle(other);
    }
}

TEST_F(JustOneTest, NameThatCannotBeCreatedEndsTheCopyLikeAnotherCopy)
{
    CreateOther();  // makes the mutex folder and the name's lock file
    std::filesystem::remove(markers_.LockFile(name_));
    std::filesystem::create_directory(markers_.LockFile(name_));

    ASSERT_NE(Load(true, true), nullptr);
    EXPECT_EQ(recorder_.calls, 1);
    EXPECT_TRUE(QuitTaken());
}

TEST_F(JustOneTest, SecondCopyKeepsTheNameAliveAfterTheFirstEnds)
{
    HANDLE first;
    CreateOther(&first);
    ASSERT_NE(Load(false, false), nullptr);
    root_.reset();          // the second copy's guard closes nothing
    CloseHandle(first);     // the first copy ends
    EXPECT_EQ(CreateOther(), ERROR_ALREADY_EXISTS);  // a third start is still detected
}

}  // namespace
