#pragma once

#include "common/screen_registry.h"
#include "warehouse/documents/operation_documents.h"

// What a document button of an operation editor does: the acknowledgement
// first asks for one of the persons of the operation's lines in the employee
// selection, which lists only them; then the document is filled and shown.
namespace documents {

bool printFromEditor(AppContext &ctx, Request request);

} // namespace documents
