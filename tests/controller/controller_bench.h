// The controller on the emulated link, with a private copy of the shipped
// data tree and a person who answers from a script.
#pragma once

#include "controller.h"
#include "link_bench.h"
#include "pointer_settings.h"
#include "shipped_data.h"
#include "user_prompts.h"


struct ScriptedPrompts : UserPrompts {
    QStringList fileNames;           // answers to file dialogs, in order; empty = cancel
    QList<QStringList> dialogs;      // caption, start, filter of each dialog
    QList<QStringList> warnings;     // title, text
    QList<QStringList> confirmations;
    bool confirmAnswer = false;

    QString nextFile(const QString &caption, Location start, const QString &filter)
    {
        dialogs << QStringList{caption, start == Location::Desktop ? "desktop" : "pictures", filter};
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString openFileName(const QString &c, Location s, const QString &f) override { return nextFile(c, s, f); }
    QString saveFileName(const QString &c, Location s, const QString &f) override { return nextFile(c, s, f); }
    void warning(const QString &title, const QString &text) override { warnings << QStringList{title, text}; }
    bool confirm(const QString &title, const QString &text) override
    {
        confirmations << QStringList{title, text};
        return confirmAnswer;
    }
};

struct ControllerBench : LinkBench {
    QString modules;
    ScriptedPrompts prompts;
    std::unique_ptr<Controller> controller;

    explicit ControllerBench(bool keyboard = false, const emu::DeviceConfig &mouseConfig = emu::mouseConfig()) : LinkBench(false)
    {
        emulator->add(keyboard ? emu::keyboardConfig() : mouseConfig);
        if (keyboard)
            useKeyboardTable();
        modules = dir.filePath("modules");
        copyShippedData(R5_SOURCE_MODULES, modules);
        connect();
        controller = std::make_unique<Controller>(link.get(), &prompts, createPointerSettings(), modules);
        controller->getGlobalStrings("031000");
    }

    QSettings &profile() { return *controller->profiles().current(); }

    // Every exchange since connect(), in order.
    std::vector<wire::Exchange> exchanges() const
    {
        return wire::exchanges(trace->entries(), link->isEncode() ? link->secrecyCode() : nullptr,
                               size_t(link->currentReportLength()));
    }
};
