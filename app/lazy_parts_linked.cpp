// The parts linked into the program that uses them, as the tests do.

#include "app/linked_parts.h"

LazyParts *lazyParts(QString *)
{
    static LinkedParts parts;
    return &parts;
}
