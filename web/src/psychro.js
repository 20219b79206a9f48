// Lines of the psychrometric chart: the saturation curve and lines of
// constant relative humidity, at the barometric pressure of the site's
// elevation. These draw the chart's background only; every state on it
// comes from the server.
const kSaturationRatio = 0.621945; // kg water per kg dry air at unit pressure ratio
const kGrainsPerLb = 7000;

// Saturation pressure of water over liquid, kPa, at t °C.
function saturationKPa(t) {
  return 0.61094 * Math.exp((17.625 * t) / (t + 243.04));
}

// Standard atmosphere at z metres, kPa.
function barometricKPa(z) {
  return 101.325 * Math.pow(1 - 2.25577e-5 * z, 5.2559);
}

export function psychroLines(si, elevation, from, to) {
  const p = barometricKPa(si ? elevation : elevation * 0.3048);
  const temperatures = [];
  const steps = 60;
  for (let i = 0; i <= steps; ++i) temperatures.push(from + ((to - from) * i) / steps);
  const curves = [100, 80, 60, 40, 20, 10].map((rh) => ({
    rh,
    values: temperatures.map((t) => {
      const c = si ? t : ((t - 32) * 5) / 9;
      const pw = (saturationKPa(c) * rh) / 100;
      const w = (kSaturationRatio * pw) / (p - pw); // kg/kg
      return w > 0 && pw < p ? (si ? w * 1000 : w * kGrainsPerLb) : null;
    }),
  }));
  return { temperatures, curves };
}
