# Writes OUTPUT: the desktop bridge (BRIDGE) with the platform domain filled in, then the launcher
# scope guard (GUARD), unchanged. The domain lands inside a string literal of the script, so only
# what a host name may hold is accepted.
cmake_minimum_required(VERSION 3.20)
if(NOT PLATFORM_DOMAIN MATCHES "^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$")
  message(FATAL_ERROR "the platform domain '${PLATFORM_DOMAIN}' is not a lower-case host name")
endif()
file(READ ${BRIDGE} bridge)
file(READ ${GUARD} guard)
string(FIND "${bridge}" "@PLATFORM_DOMAIN@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${BRIDGE} has no @PLATFORM_DOMAIN@ to fill in")
endif()
string(REPLACE "@PLATFORM_DOMAIN@" "${PLATFORM_DOMAIN}" bridge "${bridge}")
file(WRITE ${OUTPUT} "${bridge}${guard}")
