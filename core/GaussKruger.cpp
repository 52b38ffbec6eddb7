#include "core/GaussKruger.h"

void GeoToGaussKrugerSK42(double, double, double, double& X, double& Y) { X = 0; Y = 0; }
void GeoToGaussKrugerSK63(double, double, double, double& X, double& Y) { X = 0; Y = 0; }
int32_t ZoneSK42(double) { return 0; }
int32_t ZoneSK63(double) { return 0; }
double AxialMeridianSK63(double, double) { return 0; }
