// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialUp.h"
#include "platform/LocaleFormats.h"
#include "platform/NetworkRoute.h"
#include "platform/PlatformServices.h"
#include "platform/XkbKeyboardLayout.h"

#include <atomic>
#include <cstdio>

// The platform services a benchmark gives the window: the desktop's own keyboard and
// locale, no help, shell, dial-up, keyring, secrets or file choosers, every connection to 127.0.0.1 on the port given
// by setGatewayPort, and dialogs that only say on standard error that one came up (a
// dialog the run does not expect means it did not go as measured).
class BenchPlatform {
public:
    explicit BenchPlatform(const char* benchName) : dialogs_(benchName) {}

    PlatformServices services() {
        return {dialogs_, help_, keyboard_, shell_, locale_, dialUp_, network_, keyring_, secretPrompt_, files_};
    }

    void setGatewayPort(std::uint16_t port) { network_.port = port; }
    // A dialog with this text is part of the run: it is counted instead of reported.
    void expectDialog(const QString& text) { dialogs_.expected = text; }
    int expectedDialogs() const { return dialogs_.expectedShown; }

private:
    class ReportingDialogs : public Dialogs {
    public:
        explicit ReportingDialogs(const char* benchName) : name_(benchName) {}
        ModalResult MessageDlg(const QString& text, MsgDlgType, MsgDlgButtons, int) override {
            if (text == expected)
                ++expectedShown;
            else
                std::fprintf(stderr, "%s: unexpected dialog: %s\n", name_, qPrintable(text));
            return ModalResult::OK;
        }
        void ErrorBox(const QString& text) override {
            std::fprintf(stderr, "%s: unexpected error box: %s\n", name_, qPrintable(text));
        }

        QString expected;
        int expectedShown = 0;

    private:
        const char* name_;
    };
    class NoHelp : public HelpEngine {
    public:
        void ShowContents() override {}
        void ShowTopic(int) override {}
    };
    class NoShell : public Shell {
    public:
        bool Open(const QString&) override { return false; }
    };
    class NoDialUp : public DialUp {
    public:
        void HangUpAllConnections() noexcept override {}
    };
    class LoopbackOnly : public NetworkRoute {
    public:
        NetworkEndpoint Route(const NetworkEndpoint&) override { return {QStringLiteral("127.0.0.1"), port}; }
        std::atomic<std::uint16_t> port = 0;
    };

    class NoKeyring : public Keyring {
    public:
        std::optional<QString> Read(const QString&) override { throw unavailable(); }
        void Write(const QString&, const QString&) override { throw unavailable(); }
        void Remove(const QString&) override { throw unavailable(); }

    private:
        static KeyringUnavailable unavailable() {
            return KeyringUnavailable({QStringLiteral("замер идёт без неё"), {}});
        }
    };
    class NoSecrets : public SecretPrompt {
    public:
        std::optional<QStringList> AskSecrets(const SecretRequest&) override { return std::nullopt; }
    };

    class NoFiles : public FileChooser {
    public:
        QString OpenFileName(const QString&, const QStringList&) override { return {}; }
        SaveChoice SaveFileName(const QString&, const QStringList&, const QString&) override { return {}; }
    };

    ReportingDialogs dialogs_;
    NoHelp help_;
    XkbKeyboardLayout keyboard_;
    NoShell shell_;
    CLibraryLocaleFormats locale_;
    NoDialUp dialUp_;
    LoopbackOnly network_;
    NoKeyring keyring_;
    NoSecrets secretPrompt_;
    NoFiles files_;
};
