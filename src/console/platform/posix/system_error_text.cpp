// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/posix/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace console::platform {

// Picks a fixed French phrase for the errno value it is given, without reading errno itself, so
// the caller must save the number before another call changes it.
std::string systemErrorText(int error) {
    switch (error) {
        case ENOENT: return "ce fichier ou ce dossier n'existe pas";
        case EACCES:
        case EPERM: return "permission refusée";
        case EROFS: return "le disque est en lecture seule";
        case ENOSPC: return "le disque est plein";
#if defined(EDQUOT) && EDQUOT != ENOSPC
        // Compiled only where EDQUOT exists and differs from ENOSPC, since two case labels of
        // equal value would not compile.
        case EDQUOT: return "le quota de disque est dépassé";
#endif
        case EFBIG: return "le fichier est trop grand";
        case EISDIR: return "c'est un dossier";
        case ENOTDIR: return "un élément du chemin n'est pas un dossier";
        case ENAMETOOLONG: return "le nom est trop long";
        case ELOOP: return "trop de liens symboliques";
        case EIO: return "erreur d'entrée-sortie";
        case EMFILE:
        // The process's own limit and the whole system's share one wording.
        case ENFILE: return "trop de fichiers ouverts";
        case EEXIST: return "le fichier existe déjà";
        case EBUSY: return "le fichier est occupé";
        case ETXTBSY: return "le fichier est en cours d'utilisation";
        // The number stays in the text because strerror's wording varies with system and locale:
        // on Linux, EINVAL gives "n° 22 (Invalid argument)" in the C locale.
        default: return "erreur du système n° " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

}  // namespace console::platform
