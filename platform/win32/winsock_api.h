#pragma once

// The Winsock host-name functions the launcher uses (gethostname, gethostbyname, inet_ntoa);
// the C library offers them under the same names.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>
