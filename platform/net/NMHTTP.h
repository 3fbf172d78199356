// TNMHTTP: the HTTP client component the main window uses for one GET.
//
// Get fetches a URL with HTTP/1.0, following redirects, and stores the final
// reply's body whatever its status: in the file named by Body when
// InputFileMode is True, else in Body itself. The address's path and query
// go out byte for byte as given, blanks, "#" and GBK bytes included; a
// relative redirect is resolved against them as they went out. The message
// loop runs while it waits. Every failure to reach the server or to
// complete the transfer raises an exception, and so do TimeOut milliseconds
// without any progress, a reply whose head frames its body unsoundly, a
// reply body beyond the transfer bounds' size and a GET whose transfers
// together run beyond their total time (platform/net/curl_transfer.h).
// The proxy comes from the system's settings (http_proxy / no_proxy), for
// every address of a redirect chain alike.
#pragma once

#include "platform/vcl/classes.h"

class TNMHTTP : public TComponent {
public:
    explicit TNMHTTP(TComponent* AOwner);

    Integer TimeOut() const { return FTimeOut; }
    const String& Body() const { return FBody; }
    const String& Header() const { return FHeader; }
    Boolean InputFileMode() const { return FInputFileMode; }
    Boolean OutputFileMode() const { return FOutputFileMode; }
    Integer Port() const { return FPort; }
    Integer ProxyPort() const { return FProxyPort; }
    Integer ReportLevel() const { return FReportLevel; }

    // Milliseconds without progress before Get gives up; 0 waits without limit.
    void SetTimeOut(Integer Value) { FTimeOut = Value; }
    void SetBody(const String& Value) { FBody = Value; }
    void SetInputFileMode(Boolean Value) { FInputFileMode = Value; }
    // The settings below are kept as the layout gives them; Get does not use
    // them: it keeps no reply headers, sends no file, takes the port from
    // the URL and the proxy from the system, and reports only by exceptions.
    void SetHeader(const String& Value) { FHeader = Value; }
    void SetOutputFileMode(Boolean Value) { FOutputFileMode = Value; }
    void SetPort(Integer Value) { FPort = Value; }
    void SetProxyPort(Integer Value) { FProxyPort = Value; }
    void SetReportLevel(Integer Value) { FReportLevel = Value; }

    void Get(const String& URL);

private:
    Integer FTimeOut = 0;
    String FBody;
    String FHeader;
    Boolean FInputFileMode = false;
    Boolean FOutputFileMode = false;
    Integer FPort = 0;
    Integer FProxyPort = 0;
    Integer FReportLevel = 0;
};
