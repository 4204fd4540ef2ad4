// Labelled figures in a grid, as the profile pages show scores and counts.
export function FigureGrid({ label, figures }: { label: string; figures: [string, string][] }) {
  return (
    <dl className="figures" aria-label={label}>
      {figures.map(([name, value]) => (
        <div key={name} className="figure card">
          <dt className="muted">{name}</dt>
          <dd className="value">{value}</dd>
        </div>
      ))}
    </dl>
  );
}
