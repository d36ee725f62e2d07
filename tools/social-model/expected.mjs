#!/usr/bin/env node
// Expected social contributions of a craftsman, per line, from the social bodies' open model
// (modele-social, evaluated by publicodes; exact versions in package.json).
//
//   node expected.mjs 0 40000 120000        the given incomes (whole euros a year)
//   node expected.mjs --random 200 --draw 7  200 incomes of draw 7, in 0..250 000
//   node expected.mjs --grid                the grid of the committed table (0..250 000, denser
//                                           around the model's thresholds)
//   --date 01/01/2027                        the rules of another day than 1 January 2026
//
// Prints CSV: lines starting with "#" state the model, the date and its ceiling and minimum
// wage; then the header and one row per income, amounts in whole euros as the model rounds them.
import { readFileSync } from 'node:fs'
import Engine from 'publicodes'
import rules from 'modele-social'

const versions = ['modele-social', 'publicodes']
  .map((name) => {
    const file = new URL(`./node_modules/${name}/package.json`, import.meta.url)
    return `${name} ${JSON.parse(readFileSync(file, 'utf8')).version}`
  })
  .join(', ')

const MAX_INCOME = 250000

function fail(message) {
  process.stderr.write(`expected.mjs: ${message}\n`)
  process.exit(2)
}

const args = process.argv.slice(2)
let DATE = '01/01/2026'
const dateAt = args.indexOf('--date')
if (dateAt >= 0) {
  DATE = args[dateAt + 1] ?? ''
  if (!/^\d\d\/\d\d\/\d{4}$/.test(DATE)) fail(`date invalide : « ${DATE} » (JJ/MM/AAAA)`)
  args.splice(dateAt, 2)
}

// The situation: an artisan (activity nature 'artisanale') running an individual business taxed
// at income tax, not a micro-entrepreneur, so under the self-employed scheme with
// "revenu professionnel" = the income we give. The business was created years ago (no
// start-of-activity flat bases, no ACRE exemption, a full year of activity); no spouse
// collaborator, no optional Madelin/PER contracts (Velmo adds the user's own lists to the
// income instead), no replacement income, resident in mainland France: every one of these is
// the model's default, set here so that a change of default cannot move the figures.
const SITUATION = {
  date: `'${DATE}'`,
  'entreprise . catégorie juridique': "'EI'",
  'entreprise . catégorie juridique . EI . auto-entrepreneur': 'non',
  'entreprise . imposition': "'IR'",
  'entreprise . activité . nature': "'artisanale'",
  'entreprise . date de création': "'01/01/2020'",
  'dirigeant . exonérations . ACRE': 'non',
  'dirigeant . indépendant . conjoint collaborateur': 'non',
  'dirigeant . indépendant . cotisations facultatives': 'non',
  'dirigeant . indépendant . IJSS': 'non',
  'situation personnelle . RSA': 'non',
}
const INCOME = 'dirigeant . indépendant . revenu professionnel'

const TOTAL = 'dirigeant . indépendant . cotisations et contributions'
// CSV column -> rule, in the order of Velmo's lines.
const LINES = [
  ['maladie', 'maladie'],
  ['indemnites_journalieres', 'indemnités journalières maladie'],
  ['retraite_base', 'retraite de base'],
  ['retraite_complementaire', 'retraite complémentaire'],
  ['invalidite_deces', 'invalidité et décès'],
  ['allocations_familiales', 'allocations familiales'],
  ['csg_crds', 'CSG-CRDS'],
  ['formation_professionnelle', 'formation professionnelle'],
]

const engine = new Engine(rules, {
  logger: { log() {}, warn() {}, error: (m) => process.stderr.write(`${m}\n`) },
})
engine.setSituation(SITUATION)

function value(rule, unit) {
  const node = engine.evaluate({ valeur: rule, unité: unit })
  if (typeof node.nodeValue !== 'number') fail(`« ${rule} » n'a pas de valeur numérique`)
  return node.nodeValue
}

const ceiling = value('plafond sécurité sociale', '€/an')
const minimumWage = value('SMIC . horaire', '€/heure')

function row(income) {
  engine.setSituation({ [INCOME]: `${income} €/an` }, { keepPreviousSituation: true })
  const amounts = LINES.map(([, rule]) => value(`${TOTAL} . ${rule}`, '€/an'))
  const total = value(TOTAL, '€/an')
  // A line the model added (or one it dropped) would make Velmo's total wrong: say so here.
  const sum = amounts.reduce((a, b) => a + b, 0)
  if (Math.abs(sum - total) > 1e-9)
    fail(`revenu ${income} : la somme des lignes (${sum}) diffère du total du modèle (${total})`)
  return [income, ...amounts, total]
}

// Mulberry32: small, reproducible, the same on every machine.
function random(draw) {
  let a = draw >>> 0
  return () => {
    a = (a + 0x6d2b79f5) >>> 0
    let t = a
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

function grid() {
  const incomes = new Set()
  for (let x = 0; x <= MAX_INCOME; x += 1000) incomes.add(x)
  for (let x = 0; x <= 20000; x += 250) incomes.add(x)
  const rounded = (x) => Math.round(x)
  const thresholds = [
    450 * minimumWage, // minimum base of the basic pension
    0.115 * ceiling, // of invalidity-death
    0.4 * ceiling, // of health; health rates start rising
    0.6 * ceiling,
    value(`${TOTAL} . retraite complémentaire . plafond`, '€/an'),
    ceiling,
    1.1 * ceiling, // health rate flat; family allowances start rising
    1.4 * ceiling,
    4 * ceiling,
    5 * ceiling,
  ].map(rounded)
  for (const t of thresholds)
    for (const d of [-500, -100, -10, -1, 0, 1, 10, 100, 500]) incomes.add(t + d)
  // 2026 incomes where a line falls on half a euro, or nearly (found by sweeping every income):
  // there the order of the model's operations decides the side, down for health at 27 875 and
  // 51 250, for CSG-CRDS at 5 874 and its followers.
  const halves = [
    27875, 51250, 21250, 23750, // health
    19300, 20100, // sickness benefits
    5800, 48535, 49035, // basic pension
    50, 150, 250, 950, // supplementary pension
    6500, // invalidity-death
    67500, 68500, // family allowances
    231, 348, 698, 1282, 5874, 6667, 44381, 89588, 100567, // CSG-CRDS
  ]
  for (const x of halves) incomes.add(x)
  return [...incomes].filter((x) => x >= 0 && x <= MAX_INCOME).sort((a, b) => a - b)
}

function parseArgs(argv) {
  if (argv[0] === '--grid' && argv.length === 1) return grid()
  if (argv[0] === '--random') {
    const n = Number(argv[1])
    const drawAt = argv.indexOf('--draw')
    const draw = drawAt > 0 ? Number(argv[drawAt + 1]) : Date.now() % 4294967296
    if (!Number.isInteger(n) || n < 1 || !Number.isInteger(draw))
      fail('usage : --random N --draw T (N et T entiers)')
    const next = random(draw)
    return Array.from({ length: n }, () => Math.floor(next() * (MAX_INCOME + 1)))
  }
  if (argv.length === 0) fail('usage : expected.mjs [--date JJ/MM/AAAA] REVENU... | --random N --draw T | --grid')
  return argv.map((a) => {
    const x = Number(a)
    if (a.trim() === '' || !Number.isFinite(x)) fail(`revenu invalide : « ${a} »`)
    return x
  })
}

const incomes = parseArgs(args)
const out = [
  `# ${versions}`,
  `# date ${DATE}`,
  `# plafond_annuel ${ceiling}`,
  `# smic_horaire ${minimumWage}`,
  ['revenu', ...LINES.map(([column]) => column), 'total'].join(','),
]
for (const income of incomes) out.push(row(income).join(','))
process.stdout.write(out.join('\n') + '\n')
