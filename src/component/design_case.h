#pragma once
// The design case as a host gives it: component mode, inch-pound inputs,
// process 86 °F, 91 gr/lb, 788 sfpm; reactivation 248 °F, 91 gr/lb, 788 sfpm
// over 90°; section 3 86 °F, 91 gr/lb, 788 sfpm with no share; depth 200 mm
// at sea level, through the speed search (iRPH 0).
#include "component/cls_zelbar.h"

namespace zelbar {

inline void applyDesignCase(clsZelbar& c) {
  c.iDLL = true;
  c.iPurgeReact = false;
  c.iSect1Ti = 86;
  c.iSect1Wi = 91;
  c.iSect1Vel = 788;
  c.iSect2Ti = 248;
  c.iSect2Wi = 91;
  c.iSect2Vel = 788;
  c.iSect2Fraction = 90;
  c.iSect3Ti = 86;
  c.iSect3Wi = 91;
  c.iSect3Vel = 788;
  c.iSect3Fraction = 0;
  c.iRPH = 0;
  c.iRotorDepthmm = 200;
  c.iElevation = 0;
}

}  // namespace zelbar
