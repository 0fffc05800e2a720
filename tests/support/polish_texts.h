// The library's Polish message texts, typed here once and apart from the
// library's own table, so that every test reading a message checks that
// table against the same independent copy.
#pragma once

#include <string>

namespace dorvan::test {

// Message `id` (16 to 24) as shown, with `file` in place of %1.
inline std::string PolishText(unsigned id, const std::string &file = "")
{
    switch (id) {
    case 16:
        return "Czy na pewno przerwać instalację?";
    case 17:
        return "Instalacja zostaje przerwana. Najpierw zainstaluj Microsoft Map dostarczany wraz z Microsoft Office.";
    case 18:
        return "Nie mogę określić ścieżki do danych programu Microsoft Map.\nSpróbuj najpierw wstawić mapę w programie "
               "Excel.";
    case 19:
        return "Plik zestawu map: \"" + file + "\" nie istnieje.";
    case 20:
        return "Wystąpił błąd podczas próby otwarcia pliku \"" + file + "\".";
    case 21:
        return "Za mało pamięci do przeprowadzenia operacji.";
    case 22:
        return "Błąd odczytu pliku \"" + file + "\".";
    case 23:
        return "Błąd zapisu do pliku \"" + file + "\".";
    case 24:
        return "Błąd podczas odczytu rejestrów systemu.";
    default:
        return "no message " + std::to_string(id);
    }
}

}  // namespace dorvan::test
