// SPDX-License-Identifier: GPL-3.0-or-later
// libzelvano-keyring.so: the desktop keyring through QtKeychain, as a module that
// DesktopKeyring loads when a secret is first read or written.

#include "platform/keyring/QtKeychainKeyring.h"

extern "C" Q_DECL_EXPORT Keyring* zelvano_create_keyring(KeyringWait* wait) { return new QtKeychainKeyring(wait); }
