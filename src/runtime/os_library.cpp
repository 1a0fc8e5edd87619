// The wrappers of os_file.h over the C library's tables, which only the
// tools use: apart from os_file.cpp, so that the statically linked kestran
// does not take in the loaders of the time zone, the user database and the
// character sets.

#include <iconv.h>
#include <locale.h>
#include <pwd.h>

#include <ctime>

#include "runtime/fault_hook.h"
#include "runtime/os_file.h"

namespace kestran::os {

bool localTime(std::time_t date, std::tm& local) {
  return ::localtime_r(&date, &local) != nullptr;
}

int userEntry(uid_t user, passwd& entry, char* buffer, std::size_t size,
              passwd*& found) {
  found = nullptr;
  if (failsOnPurpose({OsCall::kUserEntry})) return errno;
  return ::getpwuid_r(user, &entry, buffer, size, &found);
}

locale_t openLocale(int categories, const char* name) {
  if (failsOnPurpose({OsCall::kOpenLocale, name})) return locale_t{};
  return ::newlocale(categories, name, locale_t{});
}

void closeLocale(locale_t locale) { ::freelocale(locale); }

iconv_t openConverter(const char* to, const char* from) {
  if (failsOnPurpose({OsCall::kOpenConverter, from})) {
    return reinterpret_cast<iconv_t>(-1);
  }
  return ::iconv_open(to, from);
}

std::size_t convert(iconv_t converter, char** in, std::size_t* inLeft,
                    char** out, std::size_t* outLeft) {
  return ::iconv(converter, in, inLeft, out, outLeft);
}

void closeConverter(iconv_t converter) { ::iconv_close(converter); }

}  // namespace kestran::os
