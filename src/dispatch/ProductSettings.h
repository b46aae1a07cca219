// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the product itself is configured with: the gateway hosts of the operators,
// the developers' number, the contact address and the home page. Compiled-in
// defaults; a file Zelvano.ini in the install directory may override any of them in
// its section [Product], one "Key=Value" line each.
struct ProductSettings {
    // Bare host names or IPv4 addresses: no scheme, no port, no path.
    QString MtsSpbHost;
    QString MtsMoscowHost;
    QString MtsTverHost;
    QString MtsNskHost;
    QString MegafonNwHost;
    QString MegafonMskHost;
    QString BeelineHost;
    QString KyivstarHost;

    QString DevelopersNumber;  // 11 digits
    QString ContactEmail;
    QString HomePage;

    static ProductSettings Defaults();

    // The defaults with the overrides of "<installDir>\Zelvano.ini". A missing file,
    // or an empty install directory, gives the defaults. A host that is not a host
    // name or IPv4 address (letters, digits, "-" and "." only), a DevelopersNumber
    // that is not 11 digits, a section or key the program does not know, or a line
    // that is no "Key=Value", is a ZelvanoError naming it and the file, as is a file
    // that exists but cannot be read.
    static ProductSettings Load(const QString& installDir);
};

// The file Load reads for an install directory, as a native path.
QString ProductSettingsFile(const QString& installDir);
