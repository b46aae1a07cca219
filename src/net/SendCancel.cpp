// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/SendCancel.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
qintptr Hold(qintptr descriptor) { return descriptor; }
void Release(qintptr) {}
// Both directions: a wait for a reply sees the end of the stream, a write fails, and a
// connect still under way is dropped.
void ShutDown(qintptr descriptor) { ::shutdown(static_cast<SOCKET>(descriptor), SD_BOTH); }
#else
// A descriptor of our own for the socket: Qt closes its descriptor when the peer
// goes, and the number may then be handed to another file; ours stays the socket's.
qintptr Hold(qintptr descriptor) { return descriptor == -1 ? -1 : ::dup(static_cast<int>(descriptor)); }
void Release(qintptr descriptor) {
    if (descriptor != -1) ::close(static_cast<int>(descriptor));
}
void ShutDown(qintptr descriptor) { ::shutdown(static_cast<int>(descriptor), SHUT_RDWR); }
#endif

}  // namespace

SendCancel::~SendCancel() { Release(descriptor_); }

void SendCancel::cancel() {
    const QMutexLocker lock(&mutex_);
    cancelled_ = true;
    if (descriptor_ != -1) ShutDown(descriptor_);
}

void SendCancel::watch(qintptr descriptor) {
    const QMutexLocker lock(&mutex_);
    Release(descriptor_);
    descriptor_ = Hold(descriptor);
    if (cancelled_ && descriptor_ != -1) ShutDown(descriptor_);
}
