# Checks that the programs talk to the system only through the run-time's
# wrappers (src/runtime/os_file.h), whose fault hook lets the tests fail any
# of them: no source of src/ but the wrappers' own calls the C library's
# functions for files, the terminal, the environment, the process's ids,
# the user database, signals, the clock, locales and character sets, nor
# reaches files or standard streams through the C++ library. The calls
# that must stay direct are named in `exceptions` with the reason.
# Run with -DSOURCE_DIR=<the project's source directory>.

# The wrappers themselves.
set(wrappers src/runtime/os_file.h src/runtime/os_file.cpp
  src/runtime/os_library.cpp)

set(calls
  # Files and folders.
  open openat openat2 creat close read pread readv write pwrite writev lseek
  stat fstat lstat fstatat statx access faccessat fcntl ioctl dup dup2 dup3
  pipe pipe2 unlink unlinkat rename renameat renameat2 mkdir mkdirat rmdir
  chdir fchdir getcwd chmod fchmod fchmodat chown fchown lchown truncate
  ftruncate fsync fdatasync sync flock lockf opendir fdopendir readdir
  closedir rewinddir dirfd readlink readlinkat symlink symlinkat link linkat
  realpath mkstemp mkdtemp tmpfile
  # Standard I/O.
  fopen fdopen freopen fclose fread fwrite fflush fputs fputc putc puts
  putchar printf fprintf vprintf vfprintf perror getchar fgets fgetc getline
  scanf fscanf
  # The terminal.
  isatty tcgetattr tcsetattr tcdrain tcflush ttyname
  # The environment and the process's ids.
  getenv secure_getenv setenv unsetenv putenv getuid geteuid getgid getegid
  getresuid getresgid setuid seteuid setreuid setresuid setgid setegid
  setresgid setgroups getgroups initgroups umask getpid getppid
  # The user database.
  getpwuid getpwuid_r getpwnam getpwnam_r getpwent getgrgid getgrgid_r
  getgrnam getgrnam_r getgrent getgrouplist
  # Signals, time and waiting.
  signal sigaction raise kill sigprocmask pthread_sigmask alarm time
  clock_gettime gettimeofday localtime localtime_r gmtime gmtime_r mktime
  tzset nanosleep sleep usleep
  # Locales, character sets and randomness.
  newlocale freelocale uselocale duplocale setlocale iconv_open iconv
  iconv_close getrandom rand srand random
  # Other programs and raw system calls.
  system popen pclose fork vfork execl execlp execle execv execvp execve
  waitpid syscall mmap munmap poll select)

# file|call|why: calls that stay direct.
set(exceptions
  "src/view/terminal_restore.cpp|tcsetattr|the signal handler may make only async-signal-safe calls, in the middle of any other call, the wrappers' included"
  "src/view/terminal_restore.cpp|write|the signal handler (see tcsetattr)"
  "src/view/terminal_restore.cpp|raise|the signal handler (see tcsetattr)")

list(JOIN calls "|" alternatives)
# A call of the function itself, maybe as ::name or std::name: not a member
# (a.name(), a->name()) nor a name of another namespace (os::name).
set(call_pattern
  "(^|[^A-Za-z0-9_.>:])((std)?::)?(${alternatives}) *\\(")
set(stream_pattern
  "(^|[^A-Za-z0-9_])(std::(cout|cerr|clog|cin|ifstream|ofstream|fstream|filebuf)|stdin|stdout|stderr)[^A-Za-z0-9_]")
# std::filesystem::path only computes names; everything else of it goes to
# the system.
set(filesystem_pattern "std::filesystem::[a-z_]+")

set(problems "")
set(used_exceptions "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(name IN LISTS sources)
  list(FIND wrappers ${name} wrapper)
  if(NOT wrapper EQUAL -1)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${name} text)
  # Code only: no escaped characters, character or string literals, nor
  # comments.
  string(REGEX REPLACE "\\\\." "" text "${text}")
  string(REGEX REPLACE "'[^'\n]'" "''" text "${text}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # The list separator would split the text.
  string(REPLACE ";" " " text "${text}")

  set(found "")
  string(REGEX MATCHALL "${call_pattern}" matches "${text}")
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "${call_pattern}" "\\4" used "${match}")
    list(APPEND found ${used})
  endforeach()
  string(REGEX MATCHALL "${stream_pattern}" matches "${text}")
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "${stream_pattern}" "\\2" used "${match}")
    list(APPEND found ${used})
  endforeach()
  string(REGEX MATCHALL "${filesystem_pattern}" matches "${text}")
  foreach(used IN LISTS matches)
    if(NOT used STREQUAL "std::filesystem::path")
      list(APPEND found ${used})
    endif()
  endforeach()

  list(REMOVE_DUPLICATES found)
  foreach(used IN LISTS found)
    set(allowed FALSE)
    foreach(exception IN LISTS exceptions)
      string(REPLACE "|" ";" parts "${exception}")
      list(GET parts 0 file)
      list(GET parts 1 call)
      if(file STREQUAL name AND call STREQUAL used)
        set(allowed TRUE)
        list(APPEND used_exceptions "${file}|${call}")
      endif()
    endforeach()
    if(NOT allowed)
      string(APPEND problems "${name}: ${used}\n")
    endif()
  endforeach()
endforeach()

# An exception that no longer applies is dropped from the list.
foreach(exception IN LISTS exceptions)
  string(REPLACE "|" ";" parts "${exception}")
  list(GET parts 0 file)
  list(GET parts 1 call)
  list(FIND used_exceptions "${file}|${call}" use)
  if(use EQUAL -1)
    string(APPEND problems "${file}: ${call} is named an exception, but "
           "no longer called there\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "calls to the system past src/runtime/os_file.h:\n"
          "${problems}")
endif()
