/*
 * Serves HTTP on the loopback address from one background thread, one connection at a time and one
 * request per connection. Serve accepts a connection and passes it to Answer, which reads the
 * head, records the request, asks the handler for a response and sends either its body or a
 * generated pattern. The requests are shared with the test under mutex_. The destructor stops the
 * thread through stopping_, a wake pipe and a shutdown of the open connection, and closes the
 * descriptors after the join.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace orv_test {

namespace {

const size_t kMaxRequestHead = 64 * 1024;
const size_t kChunk = 1 << 20;

bool SendAll(int connection, const char* data, size_t size) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test process.
    const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// The request head up to its blank line, or "" when the peer ends first.
std::string ReadHead(int connection) {
  std::string head;
  char buffer[4096];
  // Reading also stops once 64 KiB have come without a blank line. Body bytes that arrive with the
  // head stay in the result, but ParseHead stops before them.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return "";
    head.append(buffer, static_cast<size_t>(got));
  }
  return head;
}

HttpRequest ParseHead(const std::string& head) {
  HttpRequest request;
  std::istringstream lines(head);
  std::string line;
  std::getline(lines, line);
  std::istringstream(line) >> request.method >> request.target;
  // getline removes the \n but leaves the \r, so the blank line reads "\r". "Host: x\r" becomes
  // the pair "Host" and "x"; lines without a colon are skipped, and repeated names are kept in
  // order.
  while (std::getline(lines, line) && line != "\r") {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    request.headers.emplace_back(line.substr(0, colon),
                                 value == std::string::npos ? "" : line.substr(value));
  }
  return request;
}

std::string ResponseHead(const HttpResponse& response, uint64_t length) {
  std::ostringstream head;
  head << "HTTP/1.1 " << response.status << " " << response.reason << "\r\n";
  for (const auto& header : response.headers)
    head << header.first << ": " << header.second << "\r\n";
  // Serve closes each connection after one answer, and this tells the client not to reuse it.
  head << "Content-Length: " << length << "\r\nConnection: close\r\n\r\n";
  return head.str();
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  // Names match in any case and the first match wins. A missing header and an empty one both give
  // "".
  for (const auto& header : headers) {
    if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
  }
  return "";
}

char GeneratedByte(uint64_t offset) {
  // Period 251 (prime) never lines up with power-of-two chunk sizes.
  return static_cast<char>('a' + (offset % 251) % 26);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below reads it back for Url.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the socket already listens and port_ is set. After a failure above there is
  // no thread, so the destructor has none to join.
  thread_ = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before connection_ is read, while Serve stores connection_ before it checks this flag; so
  // at least one side notices the other.
  stopping_ = true;
  if (wake_[1] >= 0) {
    const char stop = 0;
    (void)!write(wake_[1], &stop, 1);
  }
  const int connection = connection_.load();
  // Wakes a recv or send blocked on a slow client, which would otherwise hold up the join.
  if (connection >= 0) shutdown(connection, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Serve() {
  while (!stopping_) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // The wake pipe is looked at before the listener, so stopping wins over a waiting connection.
    if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN)) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    connection_ = connection;
    // The destructor may have missed the connection just taken.
    if (!stopping_) Answer(connection);
    // Cleared before the close, so connection_ never holds a number the system may already have
    // given to another descriptor.
    connection_ = -1;
    close(connection);
  }
}

void LoopbackHttpServer::Answer(int connection) {
  const std::string head = ReadHead(connection);
  if (head.empty()) return;
  const HttpRequest request = ParseHead(head);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the answer goes out, so a client that has its response can count on finding
    // the request here. The lock is released before the handler runs, which may therefore call
    // requests().
    requests_.push_back(request);
  }
  const HttpResponse response = handler_(request);
  // A nonzero generatedSize takes the place of the body.
  const uint64_t length = response.generatedSize ? response.generatedSize : response.body.size();
  const std::string responseHead = ResponseHead(response, length);
  if (!SendAll(connection, responseHead.data(), responseHead.size())) return;
  if (!response.generatedSize) {
    SendAll(connection, response.body.data(), response.body.size());
    return;
  }
  // A period-aligned block repeated: each chunk starts where the pattern
  // continues, so the receiver can check every byte.
  const size_t block = kChunk - kChunk % 251;
  std::string pattern(block, '\0');
  for (size_t i = 0; i < block; ++i) pattern[i] = GeneratedByte(i);
  for (uint64_t left = length; left > 0 && !stopping_;) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(left, block));
    if (!SendAll(connection, pattern.data(), size)) return;
    left -= size;
  }
}

}  // namespace orv_test
