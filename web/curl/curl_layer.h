// SPDX-License-Identifier: MIT
#pragma once
// The WinINet entries that the web access uses, supplied on libcurl for the Linux build. Each
// function has the name, arguments and results of the WinINet entry it stands for; only the
// synchronous, HTTP-only subset that the web access needs is supported.
//
// Handles: InternetOpenA gives a session (agent text, proxy list), InternetConnectA a connection
// (host, port; nothing is resolved yet), HttpOpenRequestA a request (verb, object name, flags).
// HttpSendRequestA performs the exchange, following redirects unless
// INTERNET_FLAG_NO_AUTO_REDIRECT, and returns once the final response's header block is in;
// InternetReadFile then streams the body. InternetCloseHandle releases any handle; closing a
// parent before its children is allowed. Failures set the WinINet error code that GetLastError
// (per thread) reports.
#include "web/wininet.h"

namespace vq::curl_layer {

using namespace vq::wininet;

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                        LPCSTR lpszProxyBypass, DWORD dwFlags);
HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext);
HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                           LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                           DWORD dwFlags, DWORD_PTR dwContext);
// The byte form; the text form of the entry reaches this same function.
BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength);
// Up to dwNumberOfBytesToRead body bytes; *lpdwNumberOfBytesRead is 0 at the end of the body
// and after any failure.
BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead);
// HTTP_QUERY_STATUS_CODE (as text, or as a DWORD with HTTP_QUERY_FLAG_NUMBER), and
// HTTP_QUERY_RAW_HEADERS_CRLF: the final response's status line and header lines, each
// ended by CRLF, one more CRLF, and a zero byte. Too small a buffer: FALSE,
// ERROR_INSUFFICIENT_BUFFER and *lpdwBufferLength set to the size needed; the buffer is untouched
// whenever the result is FALSE.
BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
// INTERNET_OPTION_URL on a request: the address of the latest hop (the final one after a send).
// INTERNET_OPTION_CONNECT_TIMEOUT on any handle: the connect timeout in milliseconds.
BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                          LPDWORD lpdwBufferLength);
// Only INTERNET_OPTION_CONNECT_TIMEOUT (a DWORD of milliseconds); requests opened later under
// the handle take it over.
BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
// Closing a request while another thread is inside a send or read on it is safe: that call
// ends with ERROR_INTERNET_OPERATION_CANCELLED.
BOOL InternetCloseHandle(HINTERNET hInternet);
// The code of the calling thread's last failure in this layer.
DWORD GetLastError();

}  // namespace vq::curl_layer
