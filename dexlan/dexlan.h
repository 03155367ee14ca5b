// The exports of the exchange-dialog library, found by name.  Every form
// export creates its form, shows it modally and releases it before it
// returns: 0 when the form was confirmed, 1 otherwise (PlotArrangeDlg: 2
// when confirmed by "Change").  The results travel through files of the
// current folder: "$$dxfitf.par", "$$dxfimp2.par", "$$dxfitf2.par",
// "$$tiip_exp.par", "$$aama_exp.par", "$$am_grbr.par", "Quarnel.dat",
// "$$plauto.par".
#pragma once

#include <cstdint>

extern "C" {

// The DXF, TIIP and AAMA import dialog over "$$dxfitf.par"; `folder` holds
// the size tables ("$$size.par" and the table it names).
int32_t DXFImpDlg(const char* folder);
// The import settings form at a tab: 1 TIIP, 2 AAMA, 0 DXF; any other value
// opens the tab last confirmed.
int32_t DXFImpSetting(int32_t tab);
int32_t PlotArrangeDlg();
int32_t DXFExpDlg();
// The export settings form at a tab: 1 TIIP, 2 AAMA; any other value opens
// the tab last confirmed.
int32_t DXFExpSetting(int32_t tab);
// `check`: seven 32-bit integers, the five mismatch counts, the parts option
// and the inner-line option.
int32_t DXFExpAamaDlg(int32_t* check);
// A test object holding the corners of a 10 by 10 box as eight floats.
void* BoxTestStart();
float* BoxTestGet(void* box);
int32_t BoxTestEnd(void* box);

}  // extern "C"
