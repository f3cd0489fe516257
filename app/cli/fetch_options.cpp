#include "app/cli/fetch_options.h"

#include <charconv>
#include <string_view>

namespace vq::cli {

const char* const kFetchUsage =
    "usage: vidquill-cli fetch [options] URL\n"
    "\n"
    "Makes one HTTP(S) request and writes the response body to standard output.\n"
    "\n"
    "options:\n"
    "  --method N            1 sends POST, any other number GET; any non-zero number sends\n"
    "                        the body (default 0, or 1 when --data or --data-file is given)\n"
    "  --data TEXT           request body as text (used when --data-file gives no bytes)\n"
    "  --data-file FILE      request body from a file, '-' for standard input\n"
    "  -H, --header LINE     extra request header line (repeatable)\n"
    "  -b, --cookies STRING  cookie string to send and merge the response's cookies into;\n"
    "                        given at all (even empty), the cookie store is not used\n"
    "  --no-redirect         do not follow redirects\n"
    "  -x, --proxy HOST:PORT proxy for plain-http requests\n"
    "  -i, --include         write the response header block before the body\n"
    "  -o, --output FILE     write to FILE instead of standard output\n"
    "  --json                write one JSON object with every output of the request\n"
    "  --help                show this help\n"
    "  --version             show the version\n"
    "\n"
    "Texts are converted from the locale's encoding to GBK before they are sent.\n"
    "Exit status: 0 when a response came back, 1 when none did, 2 on a usage error.\n";

namespace {

enum class Kind { kFlag, kValue };

struct OptionDef {
  std::string_view longName;
  char shortName;
  Kind kind;
};

constexpr OptionDef kOptionDefs[] = {
    {"method", 0, Kind::kValue},   {"data", 0, Kind::kValue},      {"data-file", 0, Kind::kValue},
    {"header", 'H', Kind::kValue}, {"cookies", 'b', Kind::kValue}, {"no-redirect", 0, Kind::kFlag},
    {"proxy", 'x', Kind::kValue},  {"include", 'i', Kind::kFlag},  {"output", 'o', Kind::kValue},
    {"json", 0, Kind::kFlag},      {"help", 'h', Kind::kFlag},     {"version", 0, Kind::kFlag},
};

const OptionDef* FindLong(std::string_view name) {
  for (const OptionDef& def : kOptionDefs) {
    if (def.longName == name) return &def;
  }
  return nullptr;
}

const OptionDef* FindShort(char name) {
  for (const OptionDef& def : kOptionDefs) {
    if (def.shortName != 0 && def.shortName == name) return &def;
  }
  return nullptr;
}

bool Apply(FetchOptions& options, std::string_view name, const std::string& value,
           std::string& error) {
  if (name == "method") {
    std::int32_t method = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, method);
    if (value.empty() || ec != std::errc() || ptr != end) {
      error = "--method needs a whole number, not '" + value + "'";
      return false;
    }
    options.method = method;
  } else if (name == "data") {
    options.data = value;
  } else if (name == "data-file") {
    options.dataFile = value;
  } else if (name == "header") {
    options.headers.push_back(value);
  } else if (name == "cookies") {
    options.cookies = value;
  } else if (name == "proxy") {
    options.proxy = value;
  } else if (name == "output") {
    options.output = value;
  } else if (name == "no-redirect") {
    options.noRedirect = true;
  } else if (name == "include") {
    options.include = true;
  } else if (name == "json") {
    options.json = true;
  } else if (name == "help") {
    options.help = true;
  } else if (name == "version") {
    options.version = true;
  }
  return true;
}

}  // namespace

std::optional<FetchOptions> ParseFetchOptions(const std::vector<std::string>& args,
                                              std::string& error) {
  FetchOptions options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionDef* def = nullptr;
    std::optional<std::string> attached;
    std::string shown;
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string_view name = std::string_view(arg).substr(2, equals - 2);
      shown = "--" + std::string(name);
      def = FindLong(name);
      if (def && equals != std::string::npos) attached = arg.substr(equals + 1);
      if (def && def->kind == Kind::kFlag && attached) {
        error = "option '" + shown + "' takes no value";
        return std::nullopt;
      }
    } else {
      shown = arg.substr(0, 2);
      def = FindShort(arg[1]);
      if (def && arg.size() > 2) {
        if (def->kind == Kind::kFlag) {
          error = "option '" + shown + "' takes no value";
          return std::nullopt;
        }
        attached = arg.substr(2);
      }
    }
    if (def == nullptr) {
      error = "unknown option '" + shown + "'";
      return std::nullopt;
    }
    std::string value;
    if (def->kind == Kind::kValue) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option '" + shown + "' needs a value";
        return std::nullopt;
      }
    }
    if (!Apply(options, def->longName, value, error)) return std::nullopt;
    if (options.help || options.version) return options;
  }
  if (positional.empty()) {
    error = "no URL given";
    return std::nullopt;
  }
  if (positional.size() > 1) {
    error = "one URL at a time, got " + std::to_string(positional.size()) + " ('" + positional[1] +
            "' is extra)";
    return std::nullopt;
  }
  if (options.include && options.json) {
    error = "--include and --json cannot be combined (the JSON carries the header block)";
    return std::nullopt;
  }
  options.url = positional[0];
  return options;
}

}  // namespace vq::cli
