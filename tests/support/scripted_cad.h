#pragma once
// A scripted CAD installed as the program's CAD for the life of the object,
// the previous one back afterwards:
//   InstalledCad cad;
//   cad->answers = {ScriptedCad::text("Y"), ScriptedCad::point(1, 2, 3)};
//   form->Button8->click();
//   cad->drawing.entities ...
#include "cad/scriptedcad.h"

#include <memory>

class InstalledCad {
public:
    InstalledCad() {
        auto cad = std::make_unique<ScriptedCad>();
        cad_ = cad.get();
        previous_ = CadService::install(std::move(cad));
    }
    ~InstalledCad() { CadService::install(std::move(previous_)); }
    InstalledCad(const InstalledCad&) = delete;
    InstalledCad& operator=(const InstalledCad&) = delete;

    ScriptedCad* operator->() const { return cad_; }
    ScriptedCad& operator*() const { return *cad_; }

private:
    ScriptedCad* cad_;
    std::unique_ptr<CadService> previous_;
};
