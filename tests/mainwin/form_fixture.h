// A main window of its own for each test, created as the program creates it.
#pragma once

#include "app/Unit1.h"

#include <gtest/gtest.h>

class FormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
    }

    void SetUp() override { form = new TForm1(Application); }
    void TearDown() override { delete form; }

    TForm1* form = nullptr;
};
