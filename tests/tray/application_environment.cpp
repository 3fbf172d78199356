// Every test of the tray runs inside the initialised application object,
// with dialogs answered by a responder that keeps them for the test.
#include "tests/tray/application_environment.h"

#include "platform/vcl/forms.h"

#include <gtest/gtest.h>

std::vector<TDialogRecord>& ShownDialogs()
{
    static std::vector<TDialogRecord> dialogs;
    return dialogs;
}

namespace {

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        Application->Initialize();
        SetDialogResponder([](const TDialogRecord& record) {
            ShownDialogs().push_back(record);
            return static_cast<int>(mrOk);
        });
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
