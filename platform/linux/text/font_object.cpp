// Font objects: the requested attributes, matched to a face when text is drawn.
#include "platform/linux/gdi/gdi_object.h"

#include <cstring>

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    GdiFont *font = new GdiFont{};
    font->type = OBJ_FONT;
    LOGFONTA &a = font->attributes;
    a.lfHeight = height;
    a.lfWidth = width;
    a.lfEscapement = escapement;
    a.lfOrientation = orientation;
    a.lfWeight = weight;
    a.lfItalic = (BYTE)italic;
    a.lfUnderline = (BYTE)underline;
    a.lfStrikeOut = (BYTE)strikeOut;
    a.lfCharSet = (BYTE)charSet;
    a.lfOutPrecision = (BYTE)outPrecision;
    a.lfClipPrecision = (BYTE)clipPrecision;
    a.lfQuality = (BYTE)quality;
    a.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (faceName) {
        strncpy(a.lfFaceName, faceName, LF_FACESIZE - 1);
        a.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    return (HFONT)RegisterGdiObject(font);
}
