// Sending a request target byte for byte through libcurl.
//
// libcurl builds the request target from an address it has parsed, where a
// blank stops the request and "#" cuts it off. CURLOPT_REQUEST_TARGET sends
// bytes as given instead, but it also replaces the absolute form that a
// request through an HTTP proxy needs, so the form to give depends on
// whether a proxy is used. The proxy is therefore chosen here, from the
// system's settings, and handed to libcurl, so that the connection and the
// target always agree.
#pragma once

#include <curl/curl.h>

#include <string>

// Points `easy` at the server of `server` (its scheme, host and port) and
// has it send `target`, which begins with "/", unchanged: as it is to the
// server, behind "scheme://host[:port]" to an HTTP proxy. `server` must
// outlive the transfer. False when the address has no host, or when
// `target` holds a line break or a zero byte, which no request line can
// carry.
bool SendTargetAsGiven(CURL* easy, CURLU* server, const std::string& target);
