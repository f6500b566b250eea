/*
 * Sends one message as a single datagram: the head and, when not empty, the tail are gathered into
 * it, with the descriptor attached as SCM_RIGHTS when one is given.
 */
#include "pictures/DecoderWire.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

bool SendMessage(int socket, const void* head, std::size_t head_size, const std::string& tail, int file)
{
    iovec parts[2] = {{const_cast<void*>(head), head_size}, {const_cast<char*>(tail.data()), tail.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = tail.empty() ? 1 : 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (file >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &file, sizeof(int));
    }
    ssize_t sent;
    // MSG_NOSIGNAL turns a peer that is gone into an error instead of SIGPIPE; an interrupted send
    // is retried.
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // A send shorter than head and tail together counts as failure.
    return sent == static_cast<ssize_t>(head_size + tail.size());
}
