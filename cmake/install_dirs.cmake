# On a multiarch system (Debian and its kin) object code goes to
# lib/<triplet>, as Debian's own tools install it, whatever the prefix; the
# shared run-time library goes to its own folder in there, which only
# kestran-rtm's run path reaches. So a plain build packs the same files as a
# build configured for /usr.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
    "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
