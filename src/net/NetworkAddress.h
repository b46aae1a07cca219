// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Host names and addresses as the program takes them from its files and command line
// and shows them in its messages.

// True for a host name or an IPv4 address: ASCII letters, digits, "-" and "." only,
// so that nothing in it can change a request line or the place it goes to.
bool IsHostNameOrIPv4(const QString& text);

// "host:port", with an IPv6 address in brackets so that its colons do not run into
// the port's: "[::1]:3128".
QString EndpointText(const QString& host, int port);
