/*
 * Gives the inherited reference list its element name and joined names.
 */
#include "CQZOutputTypeRefTOs.h"

PMString CQZOutputTypeRefTOs::GenerateXML() const { return Generate_XML("outputTypeRefTOs"); }

PMString CQZOutputTypeRefTOs::GetMediaTypeValues() const { return GetRefNamesAsString(); }
