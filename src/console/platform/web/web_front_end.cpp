// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/front_end.h"
#include "console/platform/record_store.h"
#include "console/platform/web/web_host.h"

namespace console::platform {

// In the browser the page is the only front end, and the console for both handles: the
// browser's own standard streams are never touched.
FrontEnd webFrontEnd() {
    return FrontEnd{
        .name = "web",
        .rank = 0,
        .fits = [](const StandardStreams&, const FrontEndRequest&) { return true; },
        .open = [](const StandardStreams&, std::string&) -> std::unique_ptr<Host> { return std::make_unique<WebHost>(); },
        .recordName = "page",
    };
}

std::unique_ptr<StandardStreams> webStandardStreams(const FrontEndRequest&) { return std::make_unique<WebStreams>(); }

// The page has no files: it keeps the record itself (DrillObserver::recordChanged).
std::unique_ptr<RecordStore> webRecordStore(std::string, std::string_view, std::string& error) {
    error = "la page ne sait pas écrire de fichier de bilan";
    return nullptr;
}

}  // namespace console::platform
