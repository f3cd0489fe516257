// SPDX-License-Identifier: MIT
#include "app/cli/fetch_options.h"

#include <string>

#include "app/cli/command_line.h"
#include "app/cli/message.h"

namespace vq::cli {
namespace {

constexpr const char* kSummary = TrMark("make one request and print what the server answered");

constexpr const char* kDescription = TrMark(
    "Makes one HTTP(S) request and writes the response body to standard output or a file. "
    "Texts are converted from the locale's encoding to GBK before they are sent.");

constexpr const char* kFooter = TrMark(
    "With -o FILE the body goes to FILE.part beside FILE, which replaces FILE only when the "
    "body is complete; an incomplete or interrupted body stays in FILE.part, which -c "
    "continues. A FILE that is not a regular file (/dev/null, a pipe, a terminal) is written "
    "directly.\n"
    "\n"
    "Exit status: 0 when a response came back whole; 2 on a usage error; otherwise the code of "
    "the failure (22 with --fail when the HTTP status was 400 or more).");

}  // namespace

CLI::App* AddFetchCommand(CLI::App& program, FetchOptions& options, bool& version) {
  CLI::App* app = program.add_subcommand("fetch", "");
  SetUpCommand(*app, kSummary, kDescription, kFooter, version);
  app->add_option("URL", options.url, Tr("the address to request"))->type_name("");
  app->add_option("--method", options.method,
                  Tr("1 sends POST, any other number GET; any non-zero number sends the body "
                     "(default 0, or 1 when --data or --data-file is given)"))
      ->type_name("N");
  app->add_option("--data", options.data,
                  Tr("request body as text (used when --data-file gives no bytes)"))
      ->type_name("TEXT");
  app->add_option("--data-file", options.dataFile,
                  Tr("request body from a file, '-' for standard input"))
      ->type_name("FILE");
  app->add_option("-H,--header", options.headers,
                  Tr("extra request header line NAME: VALUE "
                     "(repeatable)"))
      ->type_name("LINE")
      ->allow_extra_args(false);
  app->add_option("-b,--cookies", options.cookies,
                  Tr("cookie string to send and merge the response's cookies into; given at all "
                     "(even empty), the cookie store is not used"))
      ->type_name("STRING");
  app->add_flag("--no-redirect", options.noRedirect, Tr("do not follow redirects"));
  app->add_option("-x,--proxy", options.proxy, Tr("proxy for plain-http requests"))
      ->type_name("HOST:PORT");
  app->add_flag("-i,--include", options.include,
                Tr("write the response header block before the body"));
  app->add_option("-o,--output", options.output, Tr("write to FILE instead of standard output"))
      ->type_name("FILE");
  app->add_flag("-c,--continue", options.resume,
                Tr("with -o FILE: continue a body kept in FILE.part; a FILE already whole is left "
                   "as it is"));
  app->add_flag("--json", options.json,
                Tr("write one JSON object with every output of the request; the body as base64"));
  app->add_flag("-s,--silent", options.silent, Tr("no progress line"));
  app->add_flag("-f,--fail", options.fail,
                Tr("an HTTP status of 400 or more writes no body and exits with status 22"));
  AddNetworkOptions(*app, options.network, Tr("end the whole exchange after S seconds"));
  app->add_flag("-v,--verbose", options.verbose,
                Tr("the request's header text and the response header block on standard error"));
  return app;
}

std::optional<int> CheckFetchOptions(const CLI::App& app, const FetchOptions& options) {
  if (options.json && options.include)
    return UsageError(app, Msg("--json and --include exclude each other"));
  if (options.url.empty()) return UsageError(app, Msg("no URL given"));
  if (options.resume && (!options.output || *options.output == "-")) {
    return UsageError(app, Msg("--continue needs -o FILE"));
  }
  if (options.resume && (options.json || options.include)) {
    return UsageError(app, Msg("--continue saves the body alone; not with --json or --include"));
  }

  for (const std::string& line : options.headers) {
    if (line.find(':') == std::string::npos) {
      return UsageError(app, Msg("header line without a colon: '%1'", Native(line)));
    }
  }
  if (options.cookies && options.cookies->find_first_of("\r\n") != std::string::npos) {
    return UsageError(app,
                      Msg("the cookie string holds a line break, which would add a header line"));
  }
  if (options.url.find_first_of("\r\n") != std::string::npos) {
    return UsageError(app, Msg("the URL holds a line break; no request is made for it"));
  }
  return std::nullopt;
}

}  // namespace vq::cli
