// Serves a content root on loopback for the demo, until SIGINT or SIGTERM.
//
//   content_server --root DIR [--port N]... [--https-port N]... [--cert-dir DIR]
//                  [--pre-download URL]... [--bytes-per-second N] [--activity-page PATH]
//
// Port 0 picks a free port. Each port is one mirror; every mirror's directory answer names the
// mirrors of its own scheme. HTTPS makes a certificate authority in --cert-dir. Prints one line
// per mirror, "http PORT" or "https PORT", then "ca FILE" when there is HTTPS, then "ready".
// --bytes-per-second sends every answer's body no faster than that, so a download lasts on
// loopback. --activity-page names a page under the root as the announcement page of the
// directory answer (its mirror's own address of it).

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/content_server/content_server.h"
#include "tools/content_server/test_certificates.h"

namespace {

struct Arguments {
  std::string root;
  std::vector<int> http_ports;
  std::vector<int> https_ports;
  std::string cert_dir;
  std::vector<std::string> predownload_urls;
  int64_t bytes_per_second = 0;
  std::string activity_page;
};

int Usage(const char* why) {
  fprintf(stderr,
          "%s\nusage: content_server --root DIR [--port N]... [--https-port N]... "
          "[--cert-dir DIR] [--pre-download URL]... [--bytes-per-second N] "
          "[--activity-page PATH]\n",
          why);
  return 2;
}

bool ParsePort(const char* text, int& port) {
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 65535)
    return false;
  port = static_cast<int>(value);
  return true;
}

bool ParseRate(const char* text, int64_t& rate) {
  char* end = nullptr;
  long long value = strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value <= 0)
    return false;
  rate = value;
  return true;
}

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (i + 1 >= argc)
      return false;
    const char* value = argv[++i];
    int port = 0;
    if (name == "--root") {
      arguments.root = value;
    } else if (name == "--port" && ParsePort(value, port)) {
      arguments.http_ports.push_back(port);
    } else if (name == "--https-port" && ParsePort(value, port)) {
      arguments.https_ports.push_back(port);
    } else if (name == "--cert-dir") {
      arguments.cert_dir = value;
    } else if (name == "--pre-download") {
      arguments.predownload_urls.push_back(value);
    } else if (name == "--activity-page") {
      arguments.activity_page = value;
    } else if (name == "--bytes-per-second") {
      if (!ParseRate(value, arguments.bytes_per_second))
        return false;
    } else {
      return false;
    }
  }
  return !arguments.root.empty() &&
         (!arguments.http_ports.empty() || !arguments.https_ports.empty()) &&
         (arguments.https_ports.empty() || !arguments.cert_dir.empty());
}

// Starts one mirror per port; false with the reason printed.
bool StartMirrors(const std::vector<int>& ports,
                  ContentServerOptions options,
                  const char* scheme,
                  const Arguments& arguments,
                  std::vector<std::unique_ptr<ContentServer>>& servers) {
  std::vector<ContentServer*> started;
  std::vector<std::string> mirrors;
  for (int port : ports) {
    options.port = port;
    auto server = std::make_unique<ContentServer>(options);
    std::string error;
    if (!server->Start(error)) {
      fprintf(stderr, "content_server: %s\n", error.c_str());
      return false;
    }
    printf("%s %d\n", scheme, server->port());
    mirrors.push_back(server->BaseUrl());
    started.push_back(server.get());
    servers.push_back(std::move(server));
  }
  PreDownloadAnswer predownload;
  predownload.pc_addr = arguments.predownload_urls;
  ServerFault throttle;
  throttle.bytes_per_second = arguments.bytes_per_second;
  for (ContentServer* server : started) {
    server->SetMirrors(mirrors);
    server->SetPreDownloadAnswer(predownload);
    if (!arguments.activity_page.empty()) {
      DirectoryAnswer directory;
      directory.activity_addr = server->BaseUrl() + arguments.activity_page;
      server->SetDirectoryAnswer(directory);
    }
    if (throttle.bytes_per_second > 0)
      server->SetGlobalFault(throttle);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments))
    return Usage("content_server: bad arguments");

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the server threads start, so that they inherit the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::vector<std::unique_ptr<ContentServer>> servers;
  ContentServerOptions options;
  options.root = arguments.root;
  if (!StartMirrors(arguments.http_ports, options, "http", arguments, servers))
    return 1;
  if (!arguments.https_ports.empty()) {
    TestCertificates certificates;
    std::string error;
    if (!MakeTestCertificates(arguments.cert_dir, certificates, error)) {
      fprintf(stderr, "content_server: %s\n", error.c_str());
      return 1;
    }
    options.cert_file = certificates.server_cert_file;
    options.key_file = certificates.server_key_file;
    if (!StartMirrors(arguments.https_ports, options, "https", arguments, servers))
      return 1;
    printf("ca %s\n", certificates.ca_file.c_str());
  }
  printf("ready\n");
  fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  for (auto& server : servers)
    server->Stop();
  return 0;
}
