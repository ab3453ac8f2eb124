// The module the program loads the parts from (app/lazy_parts_loader.cpp).

#include "app/linked_parts.h"

#include <QObject>

class LazyPartsPlugin : public QObject, public LinkedParts
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOLVANE_LAZY_PARTS_IID)
    Q_INTERFACES(LazyParts)
};

#include "lazy_parts_plugin.moc"
