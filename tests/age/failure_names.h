// A failing assertion names an age::Failure ("Damaged") instead of printing
// its number: GoogleTest finds PrintTo beside the type.
#pragma once

#include "age/age.h"

#include <ostream>

namespace tessarn::age {

inline void PrintTo(Failure failure, std::ostream* out) {
    switch (failure) {
        case Failure::WrongKey:
            *out << "WrongKey";
            return;
        case Failure::Damaged:
            *out << "Damaged";
            return;
        case Failure::BadArmor:
            *out << "BadArmor";
            return;
        case Failure::NotPassphrase:
            *out << "NotPassphrase";
            return;
        case Failure::WorkFactor:
            *out << "WorkFactor";
            return;
        case Failure::UnknownVersion:
            *out << "UnknownVersion";
            return;
        case Failure::NotText:
            *out << "NotText";
            return;
    }
    *out << "Failure(" << static_cast<int>(failure) << ")";
}

}  // namespace tessarn::age
