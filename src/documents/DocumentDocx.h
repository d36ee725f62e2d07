#pragma once
#include "documents/ClientDocument.h"
#include "platform/Docx.h"

// The client document as a word-processing file, with the content and the table of its pages:
// the header rows repeated on each page, rows never split, the last line kept with the totals,
// "Page n/N" in the footer. Throws VelmoError (BuildTotals) like the page.
Docx::Document ClientDocumentDocx(const ClientDocument& doc);
