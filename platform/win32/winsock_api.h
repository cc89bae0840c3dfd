#pragma once

// The Winsock host lookup the launcher uses (gethostbyname, inet_ntoa); the C library offers them
// under the same names. The host's own name comes from GetComputerNameA (system_info_api.h).

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
