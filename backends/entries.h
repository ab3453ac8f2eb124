#pragma once

#include "backends/back_end.h"

// Each back end's entry, one file each; registry.cpp lists them.
namespace backends {

BackEnd vhdlAmsBackEnd();
BackEnd spiceBackEnd();
BackEnd sbmlBackEnd();
BackEnd csvBackEnd();
BackEnd equationsBackEnd();
BackEnd plotPngBackEnd();
BackEnd diagramSvgBackEnd();
BackEnd diagramPngBackEnd();

} // namespace backends
