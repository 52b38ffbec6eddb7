#pragma once
// Gauss-Krüger plane coordinates on the Krassovsky ellipsoid, in the two
// systems the program knows:
//   SK-42: 6° zones, false easting 500 000 m, axial meridians 3°, 9°, ... ;
//   SK-63: 3° zones counted from 19° (zone 1 has its axial meridian at
//          23.5°), false easting 300 000 m, northing shifted by -9214.687 m.
// Both use one truncated series (the classical six-term expansion with
// coefficients N, a0, a4, a6, b3, b5 in powers of cos²B, see GaussKruger.cpp).
//
// Angles are radians. X is the northing in metres; Y the easting with the
// zone number x 1,000,000 added. Y = 0 marks a point outside the zone's
// valid strip (X is still set).

#include <cstdint>

void GeoToGaussKrugerSK42(double L, double B, double L0, double& X, double& Y);
void GeoToGaussKrugerSK63(double L, double B, double L0, double& X, double& Y);

// Zone logic, kept apart from the series.
// SK-42: the zone whose axial meridian is L0 (Round((L0° + 3) / 6), half to even).
int32_t ZoneSK42(double L0);
// SK-63: Trunc((L0° - 19) / 3).
int32_t ZoneSK63(double L0);
// SK-63: the axial meridian (radians) of the zone that holds the middle
// longitude of a sheet spanning West..East (radians).
double AxialMeridianSK63(double West, double East);
