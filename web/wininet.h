// SPDX-License-Identifier: MIT
#pragma once
// Our own declarations of the WinINet entries and constants that the web access uses, with
// their published names, values and argument lists. No platform header is included.
#include <cstdint>

namespace vq::wininet {

#if defined(_WIN32)
using DWORD = unsigned long;
#define VQ_WINAPI __stdcall
#else
using DWORD = std::uint32_t;
#define VQ_WINAPI
#endif
using HINTERNET = void*;
using BOOL = int;
using INTERNET_PORT = unsigned short;
using DWORD_PTR = std::uintptr_t;
using LPCSTR = const char*;
using LPVOID = void*;
using LPDWORD = DWORD*;

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;
inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;

inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr DWORD INTERNET_FLAG_NEED_FILE = 0x00000010;
inline constexpr DWORD INTERNET_FLAG_NO_COOKIES = 0x00080000;
inline constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
inline constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x00004000;

inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

inline constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
inline constexpr DWORD INTERNET_OPTION_URL = 34;

inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
inline constexpr DWORD ERROR_INTERNET_BAD_OPTION_LENGTH = 12010;
inline constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr DWORD ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
inline constexpr DWORD ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
inline constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
inline constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr DWORD ERROR_HTTP_INVALID_QUERY_REQUEST = 12154;
inline constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

using InternetOpenA_t = HINTERNET(VQ_WINAPI*)(LPCSTR lpszAgent, DWORD dwAccessType,
                                              LPCSTR lpszProxy, LPCSTR lpszProxyBypass,
                                              DWORD dwFlags);
using InternetConnectA_t = HINTERNET(VQ_WINAPI*)(HINTERNET hInternet, LPCSTR lpszServerName,
                                                 INTERNET_PORT nServerPort, LPCSTR lpszUserName,
                                                 LPCSTR lpszPassword, DWORD dwService,
                                                 DWORD dwFlags, DWORD_PTR dwContext);
using HttpOpenRequestA_t = HINTERNET(VQ_WINAPI*)(HINTERNET hConnect, LPCSTR lpszVerb,
                                                 LPCSTR lpszObjectName, LPCSTR lpszVersion,
                                                 LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                                                 DWORD dwFlags, DWORD_PTR dwContext);
// The one entry HttpSendRequestA, declared in its two forms: body as a text, body as bytes.
using HttpSendRequestA_Text_t = BOOL(VQ_WINAPI*)(HINTERNET hRequest, LPCSTR lpszHeaders,
                                                 DWORD dwHeadersLength, LPCSTR lpOptional,
                                                 DWORD dwOptionalLength);
using HttpSendRequestA_t = BOOL(VQ_WINAPI*)(HINTERNET hRequest, LPCSTR lpszHeaders,
                                            DWORD dwHeadersLength, LPVOID lpOptional,
                                            DWORD dwOptionalLength);
using InternetReadFile_t = BOOL(VQ_WINAPI*)(HINTERNET hFile, LPVOID lpBuffer,
                                            DWORD dwNumberOfBytesToRead,
                                            LPDWORD lpdwNumberOfBytesRead);
using HttpQueryInfoA_t = BOOL(VQ_WINAPI*)(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                                          LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
using InternetQueryOptionA_t = BOOL(VQ_WINAPI*)(HINTERNET hInternet, DWORD dwOption,
                                                LPVOID lpBuffer, LPDWORD lpdwBufferLength);
using InternetSetOptionA_t = BOOL(VQ_WINAPI*)(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                                              DWORD dwBufferLength);
using InternetCloseHandle_t = BOOL(VQ_WINAPI*)(HINTERNET hInternet);
using GetLastError_t = DWORD(VQ_WINAPI*)();

}  // namespace vq::wininet
