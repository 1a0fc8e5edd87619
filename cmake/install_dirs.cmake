# On a multiarch system (Debian and its kin) the shared run-time library goes
# to lib/<triplet>, as Debian's own tools install it, whatever the prefix:
# the dynamic loader searches /usr/lib/<triplet> and /usr/local/lib/<triplet>,
# and kestran-rtm's run path reaches it under any other prefix. So a plain
# build packs the same files as a build configured for /usr.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
    "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
