// A started application whose dialogs are answered by the test: each one is
// recorded, and `answer` is returned for it.
#pragma once

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"

#include <gtest/gtest.h>

#include <vector>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
        SetDialogResponder([this](const TDialogRecord& record) {
            dialogs.push_back(record);
            return answer;
        });
    }
    void TearDown() override
    {
        SetDialogResponder({});
        // Forms made by the test go, so the next one's first form is the main form.
        while (Application->ComponentCount() > 0)
            delete Application->Components(Application->ComponentCount() - 1);
    }

    std::vector<TDialogRecord> dialogs;
    int answer = mrOk;
};
