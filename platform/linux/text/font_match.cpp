// Font matching through fontconfig, weighing a request as the Windows font
// mapper does: the named face first, then pitch and family, character set,
// weight and slant.
#include "platform/linux/text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>

static const char *GenericFamily(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_SWISS: return "sans-serif";
    case FF_MODERN: return "monospace";
    case 0x40: return "cursive";  // FF_SCRIPT
    case 0x50: return "fantasy";  // FF_DECORATIVE
    default: return (pitchAndFamily & 3) == FIXED_PITCH ? "monospace" : "sans-serif";
    }
}

static int RequestedWeight(const LOGFONTA &request)
{
    if (request.lfWeight <= 0)
        return FW_NORMAL;
    return request.lfWeight > 1000 ? 1000 : (int)request.lfWeight;
}

static FcPattern *PatternFor(const LOGFONTA &request)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    if (request.lfFaceName[0])
        FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)request.lfFaceName);
    const char *generic = GenericFamily(request.lfPitchAndFamily);
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)generic);
    // Any other character set is left to the user's locale, which
    // FcDefaultSubstitute supplies.
    if (request.lfCharSet == SHIFTJIS_CHARSET)
        FcPatternAddString(pattern, FC_LANG, (const FcChar8 *)"ja");
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(RequestedWeight(request)));
    FcPatternAddInteger(pattern, FC_SLANT, request.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

static bool IsScalable(FcPattern *font)
{
    FcBool scalable = FcFalse;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
}

static bool IsFixedPitch(FcPattern *font)
{
    // Japanese fixed-pitch faces are "dual": full-width glyphs twice as wide
    // as half-width ones.
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
           spacing >= FC_DUAL;
}

static double WeightOf(FcPattern *font)
{
    double weight;
    if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
        return weight;
    int integral;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &integral) == FcResultMatch)
        return integral;
    return FC_WEIGHT_REGULAR;
}

// The best scalable face; for a fixed-pitch request without a face name, the
// best fixed-pitch one if there is any. fontconfig ranks the language above
// the spacing, so the pitch is checked here.
static FcPattern *Choose(FcFontSet *fonts, const LOGFONTA &request)
{
    const bool wantFixed = (request.lfPitchAndFamily & 3) == FIXED_PITCH && !request.lfFaceName[0];
    FcPattern *best = nullptr;
    for (int i = 0; i < fonts->nfont; i++) {
        FcPattern *font = fonts->fonts[i];
        FcChar8 *file;
        if (!IsScalable(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        if (!wantFixed || IsFixedPitch(font))
            return font;
        if (!best)
            best = font;
    }
    return best;
}

static void ReleaseFontconfig()
{
    FcFini();
}

static bool InitialiseFontconfig()
{
    if (!FcInit())
        return false;
    // fontconfig holds its configuration where leak checkers do not look;
    // releasing it at exit keeps their reports to real leaks.
    atexit(ReleaseFontconfig);
    return true;
}

// Without a font the text is left out; said once, so that the user knows why.
static bool NoFont(const LOGFONTA &request)
{
    static bool said;
    if (!said) {
        said = true;
        if (request.lfCharSet == SHIFTJIS_CHARSET)
            fputs("daywane: no font found for Japanese text (fonts-ipafont-gothic has one); "
                  "it is left out\n",
                  stderr);
        else
            fputs("daywane: no font found; text is left out\n", stderr);
    }
    return false;
}

bool FindFontFile(const LOGFONTA &request, FontFile *found)
{
    static const bool initialised = InitialiseFontconfig();
    if (!initialised)
        return NoFont(request);
    FcPattern *pattern = PatternFor(request);
    if (!pattern)
        return false;
    FcResult result;
    FcFontSet *fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!fonts)
        return NoFont(request);
    FcPattern *chosen = Choose(fonts, request);
    if (chosen) {
        FcChar8 *file = nullptr;
        FcPatternGetString(chosen, FC_FILE, 0, &file);
        int index = 0;
        FcPatternGetInteger(chosen, FC_INDEX, 0, &index);
        found->path = (const char *)file;
        found->index = index;
        found->embolden = RequestedWeight(request) >= 600 && WeightOf(chosen) < FC_WEIGHT_DEMIBOLD;
    }
    FcFontSetDestroy(fonts);
    return chosen ? true : NoFont(request);
}
