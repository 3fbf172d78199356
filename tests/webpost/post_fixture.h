// Shared by the poster's tests: a poster routed to the loopback server, its
// error event recorded, dialogs answered, and a scratch folder for files.
#pragma once

#include "components/webpost/WebPost.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The header lines of a request as sent that name a content type, in any
// case of letters.
inline std::vector<std::string> ContentTypeLines(const testsupport::RecordedRequest& request)
{
    const std::string head = request.raw.substr(0, request.raw.find("\r\n\r\n") + 2);
    std::vector<std::string> lines;
    for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
        const std::size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        if (line.size() >= 12 && strncasecmp(line.c_str(), "content-type", 12) == 0)
            lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

struct ReportedError {
    TObject* sender;
    std::string text;
    Integer code;
};

// Receives OnError.
class ErrorRecorder : public TObject {
public:
    void WebPost1Error(TObject* Sender, String ErrorStr, Integer ErrorCode)
    {
        errors.push_back({Sender, ErrorStr.bytes(), ErrorCode});
    }
    std::vector<ReportedError> errors;
};

class PostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application->Initialize(); }

    void SetUp() override
    {
        SetDialogResponder([this](const TDialogRecord& record) {
            dialogs.push_back(record);
            return static_cast<int>(mrOk);
        });
        post->SetServer("www.baidu.com");
        post->SetAction("/cgi-bin/post");
    }

    void TearDown() override { SetDialogResponder({}); }

    void BindOnError() { post->SetOnError(TWebPostError(&recorder, &ErrorRecorder::WebPost1Error)); }

    void AddField(const String& name, const String& value)
    {
        TWebPostItem* item = post->Items()->Add();
        item->SetName(name);
        item->SetValue(value);
    }

    // What SaveToFile writes: the poster's Response, byte for byte.
    std::string SavedResponse()
    {
        const std::string path = (folder / "reply.htm").string();
        post->SaveToFile(String(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::LoopbackServer server;
    testsupport::ProxyRoute route{server};
    std::unique_ptr<TWebPost> post = std::make_unique<TWebPost>(nullptr);
    ErrorRecorder recorder;
    std::vector<TDialogRecord> dialogs;
    testsupport::UniqueFolder scratch{"velnort-webpost"};
    const std::filesystem::path folder = scratch.Path();
};
