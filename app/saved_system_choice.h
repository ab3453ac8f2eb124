#pragma once

#include <QString>

class Manager;
class QWidget;
struct SystemRequest;

// The system the user picks among those the model remembers, in a list
// titled `title`; null when none is chosen or the model remembers none (said
// in a message).
const SystemRequest *pickSavedSystem(QWidget *parent, const Manager *manager,
                                     const QString &title);
